/*
 * Lets the sysop choose areas of FBASES.DAT and writes a new areas file from the choice.
 * runAreaTagger opens the database, insists on a terminal, shows the DirNames as a tag list and
 * hands the tags to writeTaggedAreas, which asks one question for each tagged area. The steps are
 * tied together by index: name i, tag i and record i, from 0, are the same area, so the names must
 * stay in record order. The old areas file gives way at commit, after the last answer.
 */
#include "tagger/tagger.h"

#include <algorithm>
#include <array>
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

// Y or N, in either case; every other key, an extended key's two codes included, is
// passed over without echo.
char askYesOrNo(console::Keyboard& keyboard) {
  // The key is returned in the case typed, for the caller to echo, so the caller has to accept
  // both cases.
  for (;;) {
    auto key = static_cast<char>(keyboard.readKey());
    char upper = base::upperAscii(key);
    if (upper == 'Y' || upper == 'N') return key;
  }
}

// FBASES.DAT open, and the number of areas it holds.
std::int32_t openFileBases(hostfiles::RecordFile& bases, const hostfiles::HostMainRecord& host) {
  if (int error = hostfiles::openHostFile(bases, host.DataPath, "FBASES.DAT",
                                          hostfiles::kFileBaseRecordSize, hostfiles::kShareReading);
      error != 0) {
    platform::fatalError("Error reading FBASES.DAT",
                         platform::fileProblem(hostfiles::hostFilePath(host.DataPath, "FBASES.DAT"),
                                               platform::FileUse::read, error));
  }
  std::int32_t count = bases.count();
  // Exactly 1024 areas pass and 1025 end the run, before any record is read.
  if (count > kMaxAreas) {
    platform::fatalError(joinText(
        {"FBASES.DAT holds ", std::to_string(count), " areas; the tagger takes at most 1024."}));
  }
  return count;
}

// The tag list on the tagger's picture: which of the areas the sysop tagged.
std::vector<bool> tagAreas(console::Console& console, console::Keyboard& keyboard,
                           console::Mouse& mouse, const std::vector<std::string>& names) {
  console.clearScreen();
  console::drawCrunchedImage(console.cells(), console::taggerScreen(), 0);
  // Reporting is on just while the list runs; the questions that follow take keys alone.
  mouse.setMouseReporting(true);
  std::vector<bool> tags = runTagList(console.cells(), console.colourDisplay(), names, 8,
                                      [&] { return readInputEvent(keyboard, mouse); });
  mouse.setMouseReporting(false);
  return tags;
}

// The areas file anew: each tagged area, after the question whether its files may be
// requested. The old file stays until the new one is whole.
void writeTaggedAreas(console::Console& console, console::Keyboard& keyboard,
                      hostfiles::RecordFile& bases, const std::vector<bool>& tags,
                      const run::RunSettings& settings) {
  // Refused before anything is written: the areas file stays as it was.
  for (std::size_t i = 0; i < tags.size(); ++i) {
    // A pass of its own over all tagged areas, so that a refused DirName ends the run before the
    // first question and not after some answers.
    if (!tags[i]) continue;
    hostfiles::FileBaseRecord base = readFileBase(bases, static_cast<std::int32_t>(i));
    hostfiles::requireSafeDirName(listing::stripColourCodes(base.AreaName).view(),
                                  base.DirName.view());
  }
  hostfiles::RecordFile areas;
  if (int error = areas.createReplacement(settings.areasFileName, hostfiles::kAreaEntrySize);
      error != 0) {
    platform::ioFailure(
        error, "creating " +
                   platform::fileProblem(settings.areasFileName, platform::FileUse::create, error));
  }
  console.setWindow(50, 9, 73, 10);
  std::array<std::uint8_t, hostfiles::kAreaEntrySize> bytes{};
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (!tags[i]) continue;
    hostfiles::FileBaseRecord base = readFileBase(bases, static_cast<std::int32_t>(i));
    hostfiles::AreaEntry entry;
    // Colour codes are dropped from the name: "|14Games |03& fun" is stored as "Games & fun".
    entry.AreaName = listing::stripColourCodes(base.AreaName);
    entry.DirName = base.DirName;
    entry.DownloadPath = base.DownloadPath;
    // The flags are not independent bits: 1 gives NoRatio alone, while 5 gives DirInDownloadPath
    // without NoRatio.
    entry.NoRatio = hostfiles::isNoRatio(base.AreaFlags);
    entry.DirInDownloadPath = hostfiles::isDirInDownloadPath(base.AreaFlags);
    console.clearScreen();
    console.pipeWrite("|10 ");
    // Written by a call of its own, so pipeWrite never sees the name and cannot take part of it
    // for a colour code.
    console.writeHostText(entry.DirName);
    console.writeString(".DIR ? ");
    char answer = askYesOrNo(keyboard);
    console.writeString(std::string(1, answer));
    console.writeLineEnd();
    entry.Requestable = answer == 'Y' || answer == 'y';
    // The buffer is shared by all entries; clearing it keeps bytes of the previous one out of this
    // record.
    bytes.fill(0);
    hostfiles::encodeAreaEntry(entry, bytes);
    areas.writeNext(bytes);
  }
  keyboard.setKeyMode(false);
  // Back from the small question window to the full screen, so that the clear covers all of it.
  console.setWindow(1, 1, 80, console.rows());
  console.clearScreen();
  // Reached once all questions are answered; a run ended at a question, by Ctrl-C for example,
  // keeps the old file.
  areas.commit();
  areas.close();
}

}  // namespace

void runAreaTagger(console::Console& console, const run::RunSettings& settings,
                   const hostfiles::HostMainRecord& host) {
  hostfiles::RecordFile bases;
  std::int32_t count = openFileBases(bases, host);
  platform::Terminal* terminal = console.terminal();
  // Checked after the database is opened, so a missing FBASES.DAT is reported even without a
  // terminal.
  if (terminal == nullptr || !terminal->inputIsTerminal()) {
    platform::fatalError("The area tagger (/M) needs a terminal: run it at the console.");
  }
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.emplace_back(readFileBase(bases, i).DirName.view());

  console::Mouse mouse(console);
  // Built on the mouse, so it is declared after it and destroyed before it.
  console::Keyboard keyboard(console, mouse);
  // Stays on through the list and the questions; writeTaggedAreas turns it off.
  keyboard.setKeyMode(true);
  std::vector<bool> tags = tagAreas(console, keyboard, mouse, names);
  // An FBASES.DAT without areas ends here too, since its tag vector is empty.
  if (std::find(tags.begin(), tags.end(), true) == tags.end()) {
    // One key must not lose the whole selection: an empty areas file lists nothing.
    platform::fatalError("No area tagged: the areas file was left as it was.");
  }
  writeTaggedAreas(console, keyboard, bases, tags, settings);
  bases.close();
}

}  // namespace tagger
