#include "listing/status_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/file_name.h"
#include "console/console.h"
#include "console/crunched_image.h"
#include "console/pictures.h"

namespace listing {
namespace {

constexpr char kTick = '\xFB';       // √
constexpr char kFullCell = '\xDB';   // █
constexpr char kEmptyCell = '\xFE';  // ■

void writeAt(std::uint8_t column, std::uint8_t row, std::string_view text) {
  console::moveCursor(column, row);
  console::pipeWrite(text);
}

// Base name and extension as the configuration file gives them; fallback when the base
// name is empty (null: the name is written even then).
void writeFileName(std::uint8_t column, std::uint8_t row, std::string_view name,
                   const char* fallback) {
  base::FileNameParts parts = base::splitFileName(name);
  if (parts.base.empty() && fallback != nullptr) {
    writeAt(column, row, joinText({"|13", fallback}));
  } else {
    writeAt(column, row, joinText({"|13", parts.base, parts.extension}));
  }
}

void writeSubheaderStyle(const std::optional<Text>& value) {
  if (!value) {
    writeAt(71, 7, "|17|11Default");
    return;
  }
  // Each test on its own, as the switch is read: "1" to "3", else seven characters.
  if (*value == "1") writeAt(71, 7, "|17|111      ");
  if (*value == "2") writeAt(71, 7, "|17|112      ");
  if (*value == "3") writeAt(71, 7, "|17|113      ");
  if (value->size() == 7) writeAt(71, 7, "|17|11Custom ");
}

}  // namespace

void drawStatusScreen() {
  forgetShownProgress();
  if (!console::screensDrawn()) return;
  console::drawCrunchedImage(console::statusScreen(), 0);
}

void fillStatusScreen(const run::RunSettings& settings,
                      const std::optional<Text>& subheaderSwitch) {
  if (!console::screensDrawn()) return;
  writeAt(7, 2, joinText({"|17|13", run::kVersionText, "|16"}));
  if (settings.tenLineDescriptions) writeAt(2, 4, std::string("|13") + kTick);
  writeFileName(66, 4, settings.listFileName, nullptr);
  writeFileName(10, 5, settings.headerFileName, "<Default>");
  writeFileName(36, 5, settings.footerFileName, "<None>");
  writeFileName(66, 5, settings.configFileName, nullptr);
  if (settings.showUploader) writeAt(11, 7, "|17|11Uploader");
  if (settings.showCost) writeAt(22, 7, "|17|11Cost");
  if (settings.showDownloads) writeAt(29, 7, "|17|11Number of Downloads");
  writeSubheaderStyle(subheaderSwitch);
  if (settings.listOnlyNewFiles) {
    writeAt(42, 8, "|17|11List only new files");
  } else {
    writeAt(25, 8, "|17|11List all files");
  }
  if (settings.markNewFiles) writeAt(64, 8, "|17|11Mark new files");
  if (!settings.archiverCommand.empty()) {
    writeAt(22, 9, joinText({"|17|11", settings.archiverCommand}));
  } else {
    writeAt(22, 9, "|17|11Filelist not compressed.");
  }
  if (settings.updateDir) writeAt(67, 9, "|17|11Update .DIR");
  console::setForeground(7);
  console::setBackground(0);
}

namespace {

// What the Processing field and the bar show: record after record of an area asks for the
// same again, which is not drawn again. The two are called as a pair for every record, the
// bar last, so that the cursor and colour after the pair are those a drawing leaves.
struct Shown {
  Text dirName;
  bool hasName = false;
  int fullCells = -1;
  int column = 0;
  int row = 0;
};

Shown& shown() {
  static Shown state;
  return state;
}

}  // namespace

void forgetShownProgress() { shown() = Shown{}; }

void showProcessing(std::string_view dirName) {
  if (!console::screensDrawn()) return;
  Shown& now = shown();
  if (now.hasName && now.dirName == dirName) return;
  console::moveCursor(14, 11);
  console::setForeground(10);
  std::string field(dirName.size() < 8 ? 8 - dirName.size() : 0, ' ');
  field += dirName;
  console::writeString(field);
  now.dirName = dirName;
  now.hasName = true;
}

int fullProgressCells(std::int32_t done, std::int32_t total) {
  if (total <= 0) return 0;
  double share = 41.0 * (static_cast<double>(done) / static_cast<double>(total));
  // std::round rounds halves away from zero.
  long n = std::lround(share);
  return static_cast<int>(std::clamp<long>(n - 1, 0, 40));
}

void showProgress(int column, int row, std::int32_t done, std::int32_t total) {
  if (!console::screensDrawn()) return;
  int full = fullProgressCells(done, total);
  Shown& now = shown();
  if (now.fullCells == full && now.column == column && now.row == row) return;
  now.fullCells = full;
  now.column = column;
  now.row = row;
  std::string bar = "|10";
  bar.append(static_cast<std::size_t>(full), kFullCell);
  bar.append(static_cast<std::size_t>(40 - full), kEmptyCell);
  console::moveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
  console::pipeWrite(bar);
}

}  // namespace listing
