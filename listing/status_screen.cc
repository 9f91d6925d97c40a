#include "listing/status_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/file_name.h"
#include "console/crunched_image.h"
#include "console/pictures.h"

namespace listing {
namespace {

constexpr char kTick = '\xFB';       // √
constexpr char kFullCell = '\xDB';   // █
constexpr char kEmptyCell = '\xFE';  // ■

}  // namespace

void StatusScreen::writeAt(std::uint8_t column, std::uint8_t row, std::string_view text) {
  console_.moveCursor(column, row);
  console_.pipeWrite(text);
}

void StatusScreen::writeHostAt(std::uint8_t column, std::uint8_t row, std::string_view colours,
                               std::string_view text) {
  console_.moveCursor(column, row);
  console_.pipeWrite(colours);
  console_.writeHostText(text);
}

// Base name and extension as the configuration file gives them; fallback when the base
// name is empty (null: the name is written even then).
void StatusScreen::writeFileName(std::uint8_t column, std::uint8_t row, std::string_view name,
                                 const char* fallback) {
  base::FileNameParts parts = base::splitFileName(name);
  if (parts.base.empty() && fallback != nullptr) {
    writeAt(column, row, joinText({"|13", fallback}));
  } else {
    writeHostAt(column, row, "|13", joinText({parts.base, parts.extension}).view());
  }
}

void StatusScreen::writeSubheaderStyle(const std::optional<Text>& value) {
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

void StatusScreen::drawStatusScreen() {
  forgetShownProgress();
  if (!console_.screensDrawn()) return;
  console::drawCrunchedImage(console_.cells(), console::statusScreen(), 0);
}

void StatusScreen::fillStatusScreen(const run::RunSettings& settings,
                                    const std::optional<Text>& subheaderSwitch) {
  if (!console_.screensDrawn()) return;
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
    writeHostAt(22, 9, "|17|11", settings.archiverCommand.view());
  } else {
    writeAt(22, 9, "|17|11Filelist not compressed.");
  }
  if (settings.updateDir) writeAt(67, 9, "|17|11Update .DIR");
  console_.setForeground(7);
  console_.setBackground(0);
}

void StatusScreen::showProcessing(std::string_view dirName) {
  if (!console_.screensDrawn()) return;
  if (shown_.hasName && shown_.dirName == dirName) return;
  console_.moveCursor(14, 11);
  console_.setForeground(10);
  std::string field(dirName.size() < 8 ? 8 - dirName.size() : 0, ' ');
  field += dirName;
  console_.writeHostText(field);
  shown_.dirName = dirName;
  shown_.hasName = true;
  shown_.areaName = dirName == areaDirName_.view();
}

int fullProgressCells(std::int32_t done, std::int32_t total) {
  if (total <= 0) return 0;
  double share = 41.0 * (static_cast<double>(done) / static_cast<double>(total));
  // std::round rounds halves away from zero.
  long n = std::lround(share);
  return static_cast<int>(std::clamp<long>(n - 1, 0, 40));
}

void StatusScreen::showProgress(int column, int row, std::int32_t done, std::int32_t total) {
  if (!console_.screensDrawn()) return;
  int full = fullProgressCells(done, total);
  bool sameBar = shown_.fullCells >= 0 && shown_.column == column && shown_.row == row;
  if (sameBar && shown_.fullCells == full) return;
  // A bar that grows changes only in the cells that filled: they alone are drawn, and the
  // cursor is left where drawing the whole bar would leave it. A bar redrawn 41 times per
  // area would otherwise cost as much as listing a small area.
  int from = sameBar && full > shown_.fullCells ? shown_.fullCells : 0;
  std::string bar = "|10";
  bar.append(static_cast<std::size_t>(full - from), kFullCell);
  if (from == 0) bar.append(static_cast<std::size_t>(40 - full), kEmptyCell);
  shown_.fullCells = full;
  shown_.column = column;
  shown_.row = row;
  console_.moveCursor(static_cast<std::uint8_t>(column + from), static_cast<std::uint8_t>(row));
  console_.pipeWrite(bar);
  if (from != 0)
    console_.moveCursor(static_cast<std::uint8_t>(column + 40), static_cast<std::uint8_t>(row));
}

void StatusScreen::areaBegins(std::string_view dirName, std::int32_t records) {
  forgetShownProgress();
  areaDirName_ = dirName;
  areaRecords_ = records;
  ++areaNumber_;
  titlePercent_ = -1;
  showTitle(0);
}

void StatusScreen::showTitle(std::int32_t read) {
  platform::Terminal* terminal = console_.terminal();
  if (terminal == nullptr || !console_.screensDrawn() || areaCount_ <= 0) return;
  double done = areaNumber_ - 1 + (areaRecords_ > 0 ? double(read) / areaRecords_ : 0.0);
  int percent = static_cast<int>(done * 100 / areaCount_);
  if (percent == titlePercent_) return;
  titlePercent_ = percent;
  terminal->setTitle("vorn: area " + std::to_string(areaNumber_) + " of " +
                     std::to_string(areaCount_) + ", " + std::to_string(percent) + " %");
}

// Every record is told, but the screen changes only when the area's name, a cell of the bar
// or the title's percentage does: the reads between cost the bar's count and a comparison.
void StatusScreen::recordRead(std::int32_t read) {
  if (!console_.screensDrawn()) return;
  if (!shown_.areaName) showProcessing(areaDirName_);
  showProgress(38, 11, read, areaRecords_);
  showTitle(read);
}

}  // namespace listing
