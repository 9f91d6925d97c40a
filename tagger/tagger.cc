#include "tagger/tagger.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "console/crunched_image.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/pictures.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/file_base_record.h"
#include "hostfiles/record_file.h"
#include "hostfiles/share_mode.h"
#include "listing/format.h"
#include "platform/file_problem.h"
#include "platform/process.h"
#include "tagger/input_reader.h"
#include "tagger/tag_list.h"

namespace tagger {
namespace {

hostfiles::FileBaseRecord readFileBase(hostfiles::RecordFile& bases, int number) {
  std::array<std::uint8_t, hostfiles::kFileBaseRecordSize> bytes{};
  bases.readAt(number, bytes);
  return hostfiles::decodeFileBaseRecord(bytes);
}

// Y or N, in either case; Enter, for an area that had an answer, keeps it (as Y or N);
// every other key, an extended key's two codes included, is passed over without echo.
char askYesOrNo(console::Keyboard& keyboard, std::optional<bool> answered) {
  for (;;) {
    auto key = static_cast<char>(keyboard.readKey());
    char upper = base::upperAscii(key);
    if (upper == 'Y' || upper == 'N') return key;
    if (key == '\r' && answered) return *answered ? 'Y' : 'N';
  }
}

// The sysop's current selection, from the areas file where it exists and can be read: for
// each record of FBASES.DAT its old Requestable answer, none where the record is not in it.
struct Selection {
  std::vector<std::optional<bool>> requestable;
  std::vector<std::string> unmatched;  // a line for each entry that is no area any more
};

// An entry is the record of its DirName (letters folded); where several records share the
// DirName, the one of its DownloadPath too.
std::optional<std::size_t> recordOf(const hostfiles::AreaEntry& entry,
                                    const std::vector<hostfiles::FileBaseRecord>& bases) {
  std::vector<std::size_t> named;
  for (std::size_t i = 0; i < bases.size(); ++i) {
    if (base::sameFolded(bases[i].DirName.view(), entry.DirName.view())) named.push_back(i);
  }
  if (named.size() == 1) return named[0];
  for (std::size_t i : named) {
    if (base::sameFolded(bases[i].DownloadPath.view(), entry.DownloadPath.view())) return i;
  }
  return std::nullopt;
}

Selection currentSelection(platform::HostFiles& files, const run::RunSettings& settings,
                           const std::vector<hostfiles::FileBaseRecord>& bases) {
  Selection selection;
  selection.requestable.assign(bases.size(), std::nullopt);
  hostfiles::RecordFile areas;
  if (!files.exists(settings.areasFileName) ||
      areas.open(files, settings.areasFileName, hostfiles::kAreaEntrySize,
                 hostfiles::kShareReading) != 0) {
    return selection;  // nothing chosen yet, or nothing that can be read: an empty start
  }
  std::array<std::uint8_t, hostfiles::kAreaEntrySize> bytes{};
  // Whole entries only: a partial one at the end is no area of anyone's choosing.
  for (std::int32_t n = 0, count = areas.count(); n < count; ++n) {
    areas.readAt(n, bytes);
    hostfiles::AreaEntry entry = hostfiles::decodeAreaEntry(bytes);
    if (std::optional<std::size_t> record = recordOf(entry, bases)) {
      selection.requestable[*record] = entry.Requestable;
    } else {
      selection.unmatched.push_back(joinText({entry.DirName,
                                              ".DIR of the areas file is no area of "
                                              "FBASES.DAT: left out."})
                                        .str());
    }
  }
  areas.close();
  return selection;
}

// FBASES.DAT open, and the number of areas it holds.
std::int32_t openFileBases(platform::HostFiles& files, hostfiles::RecordFile& bases,
                           const hostfiles::HostMainRecord& host) {
  if (int error = hostfiles::openHostFile(files, bases, host.DataPath, "FBASES.DAT",
                                          hostfiles::kFileBaseRecordSize, hostfiles::kShareReading);
      error != 0) {
    platform::fatalError(
        "Error reading FBASES.DAT",
        platform::fileProblem(files, hostfiles::hostFilePath(host.DataPath, "FBASES.DAT"),
                              platform::FileUse::read, error));
  }
  std::int32_t count = bases.count();
  if (count > kMaxAreas) {
    platform::fatalError(joinText(
        {"FBASES.DAT holds ", std::to_string(count), " areas; the tagger takes at most 1024."}));
  }
  return count;
}

// The tag list on the tagger's picture: which of the areas the sysop tagged.
std::vector<bool> tagAreas(console::Console& console, console::Keyboard& keyboard,
                           console::Mouse& mouse, const std::vector<std::string>& names,
                           const Selection& selection) {
  console.clearScreen();
  console::drawCrunchedImage(console.cells(), console::taggerScreen(), 0);
  mouse.setMouseReporting(true);
  std::vector<bool> initial;
  for (const std::optional<bool>& answer : selection.requestable) {
    initial.push_back(answer.has_value());
  }
  std::vector<bool> tags = runTagList(
      console.cells(), console.colourDisplay(), names, 8,
      [&] { return readInputEvent(keyboard, mouse); }, initial);
  mouse.setMouseReporting(false);
  return tags;
}

// The areas file's entry for an area of FBASES.DAT, before its question is answered.
hostfiles::AreaEntry entryOf(const hostfiles::FileBaseRecord& base) {
  hostfiles::AreaEntry entry;
  entry.AreaName = listing::stripColourCodes(base.AreaName);
  entry.DirName = base.DirName;
  entry.DownloadPath = base.DownloadPath;
  entry.NoRatio = hostfiles::isNoRatio(base.AreaFlags);
  entry.DirInDownloadPath = hostfiles::isDirInDownloadPath(base.AreaFlags);
  return entry;
}

// The areas file anew: each tagged area, after the question whether its files may be
// requested. The old file stays until the new one is whole.
void writeTaggedAreas(console::Console& console, platform::HostFiles& files,
                      console::Keyboard& keyboard, hostfiles::RecordFile& bases,
                      const std::vector<bool>& tags, const Selection& selection,
                      const run::RunSettings& settings) {
  // Refused before anything is written: the areas file stays as it was.
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (!tags[i]) continue;
    hostfiles::FileBaseRecord base = readFileBase(bases, static_cast<std::int32_t>(i));
    hostfiles::requireSafeDirName(listing::stripColourCodes(base.AreaName).view(),
                                  base.DirName.view());
  }
  hostfiles::RecordFile areas;
  if (int error = areas.createReplacement(files, settings.areasFileName, hostfiles::kAreaEntrySize);
      error != 0) {
    platform::ioFailure(error,
                        "creating " + platform::fileProblem(files, settings.areasFileName,
                                                            platform::FileUse::create, error));
  }
  console.setWindow(50, 9, 73, 10);
  std::array<std::uint8_t, hostfiles::kAreaEntrySize> bytes{};
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (!tags[i]) continue;
    hostfiles::AreaEntry entry = entryOf(readFileBase(bases, static_cast<std::int32_t>(i)));
    console.clearScreen();
    console.pipeWrite("|10 ");
    console.writeHostText(entry.DirName);
    console.writeString(".DIR ? ");
    // The answer Enter keeps, where the area had one.
    if (selection.requestable[i]) console.writeString(*selection.requestable[i] ? "[Y] " : "[N] ");
    char answer = askYesOrNo(keyboard, selection.requestable[i]);
    console.writeString(std::string(1, answer));
    console.writeLineEnd();
    entry.Requestable = answer == 'Y' || answer == 'y';
    bytes.fill(0);
    hostfiles::encodeAreaEntry(entry, bytes);
    areas.writeNext(bytes);
  }
  keyboard.setKeyMode(false);
  console.setWindow(1, 1, 80, console.rows());
  console.clearScreen();
  areas.commit();
  areas.close();
}

}  // namespace

std::vector<std::string> runAreaTagger(console::Console& console, platform::HostFiles& files,
                                       const run::RunSettings& settings,
                                       const hostfiles::HostMainRecord& host) {
  hostfiles::RecordFile bases;
  std::int32_t count = openFileBases(files, bases, host);
  platform::Terminal* terminal = console.terminal();
  if (terminal == nullptr || !terminal->inputIsTerminal()) {
    platform::fatalError("The area tagger (/M) needs a terminal: run it at the console.");
  }
  std::vector<hostfiles::FileBaseRecord> records;
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    records.push_back(readFileBase(bases, i));
    names.emplace_back(records.back().DirName.view());
  }
  Selection selection = currentSelection(files, settings, records);

  console::Mouse mouse(console);
  console::Keyboard keyboard(console, mouse);
  keyboard.setKeyMode(true);
  std::vector<bool> tags = tagAreas(console, keyboard, mouse, names, selection);
  if (std::find(tags.begin(), tags.end(), true) == tags.end()) {
    // One key must not lose the whole selection: an empty areas file lists nothing.
    platform::fatalError("No area tagged: the areas file was left as it was.");
  }
  writeTaggedAreas(console, files, keyboard, bases, tags, selection, settings);
  bases.close();
  return selection.unmatched;
}

}  // namespace tagger
