/*
 * Walks through the run's files in the run's own order and counts what would go wrong. checkBoard
 * makes a Check, which reports and counts problems, and a Board, which gathers the settings, host
 * record and area entries that later steps need. Work is cut into parts, so that a fatal error
 * ends only its own part and the following ones can still report theirs. The areas come before the
 * outputs, because the outputs are compared with the area entries collected on the way. The
 * problem count decides the exit code.
 */
#include "run/check.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/file_name.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/file_record.h"
#include "hostfiles/host_main_record.h"
#include "hostfiles/record_file.h"
#include "hostfiles/share_mode.h"
#include "listing/download_directory.h"
#include "listing/format.h"
#include "platform/directory_replacement.h"
#include "platform/dos_path.h"
#include "platform/file_problem.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/signal_state.h"
#include "post/dir_update.h"
#include "run/board_files.h"
#include "run/config.h"
#include "run/output_set.h"
#include "run/post_steps.h"
#include "run/run_files.h"

namespace run {
namespace {

class Check {
 public:
  Check(console::Console& console, platform::HostFiles& files) : console_(console), files_(files) {}

  platform::HostFiles& files() { return files_; }

  /// Runs one part of the check; the fatal or run-time error that ends it is one problem.
  /// False when there was one.
  bool part(const std::function<void()>& body) {
    // Other exceptions pass through, such as the BreakRequest and ProcessEnd that checkMain
    // catches, so a break ends the whole check and not just this part.
    try {
      body();
      return true;
    } catch (const platform::FatalError& fatal) {
      problem(fatal.message, fatal.detail);
    } catch (const platform::IoError& error) {
      problem("Runtime error " + std::to_string(error.code) + ".", error.detail);
    }
    return false;
  }

  void problem(std::string_view message, std::string_view detail = {}) {
    ++problems_;
    std::string line(message);
    if (!detail.empty()) line += " " + std::string(detail);
    // Error output is switched on for this one line and off again, so later lines do not inherit
    // it.
    console_.errorLines(true);
    console_.writeHostText(line);
    console_.writeLineEnd();
    console_.errorLines(false);
  }

  int problems() const { return problems_; }

 private:
  console::Console& console_;
  platform::HostFiles& files_;
  int problems_ = 0;
};

// A file the run would read. What it writes, each output looks at itself (Output::checks).
void requireReadable(Check& check, std::string_view hostPath, std::string_view what) {
  if (std::optional<std::string> problem =
          platform::fileUnusable(check.files(), hostPath, platform::FileUse::read)) {
    check.problem(std::string(what) + " cannot be read.", *problem);
  }
}

// Every record of a record file read, as the run reads them: a partial record at the end
// is the run's run-time error 100. Returns the number of records.
std::int32_t readAll(hostfiles::RecordFile& file, std::size_t recordSize) {
  // The span below takes recordSize bytes of this buffer, so recordSize must not exceed 512.
  std::array<std::uint8_t, 512> bytes{};
  std::int32_t records = 0;
  while (!file.atEnd()) {
    // Asked before each record, so that a break need not wait for the end of a long file.
    platform::checkBreak();
    file.readNext(std::span<std::uint8_t>(bytes.data(), recordSize));
    ++records;
  }
  return records;
}

// Filled step by step by checkEveryFile. The counts start at zero because the summary prints them
// even when the check stopped before any area was read.
struct Board {
  RunSettings settings;
  hostfiles::HostMainRecord host;
  std::int32_t areas = 0;
  // Grows by whole .DIR files: one that fails partway through adds nothing.
  std::int64_t files = 0;
  std::vector<hostfiles::AreaEntry> areaEntries;
};

// An area's .DIR read as the run reads it, and its download directory listed and compared
// with where the outputs lie.
void checkArea(Check& check, Board& board, const hostfiles::AreaEntry& area,
               const std::vector<OutputDirectory>& outputs) {
  platform::HostFiles& files = check.files();
  // Recorded before anything is opened, so an area with an unreadable .DIR is still counted and
  // still takes part in the clash check of checkOutputs.
  board.areaEntries.push_back(area);
  ++board.areas;
  // A part of its own, so that a bad .DIR is one problem and the download directory is still
  // looked at.
  check.part([&] {
    hostfiles::RecordFile dir;
    openAreaDir(files, area, board.host, dir);
    board.files += readAll(dir, hostfiles::kFileRecordSize);
  });
  listing::DownloadDirectory downloads(files, area.DownloadPath);
  if (std::optional<std::string> clash = downloadDirClash(files, area, downloads, outputs)) {
    check.problem("An output of the run is a file the run uses.", *clash);
  }
}

void checkAreas(Check& check, Board& board) {
  const RunSettings& settings = board.settings;
  platform::HostFiles& files = check.files();
  if (!files.exists(settings.areasFileName)) {
    check.problem("File listing .DIRs to process does not exist.",
                  platform::fileProblem(files, settings.areasFileName, platform::FileUse::read, 2));
    return;
  }
  hostfiles::RecordFile areas;
  if (int error = areas.open(files, settings.areasFileName, hostfiles::kAreaEntrySize,
                             hostfiles::kShareReading);
      error != 0) {
    check.problem(
        "The areas file cannot be read.",
        platform::fileProblem(files, settings.areasFileName, platform::FileUse::read, error));
    return;
  }
  // The result is not used: in an empty file the loop below simply finds nothing to read.
  check.part([&] {
    if (areas.count() == 0) platform::fatalError("No areas specified.  Use /M option!");
  });
  std::array<std::uint8_t, hostfiles::kAreaEntrySize> entryBytes{};
  // The area list is empty here because the entries are only about to be read; checkOutputs builds
  // the same structure again with all of them.
  RunFiles runFiles = runFilesOf(settings, board.host, {}, OutputSet(settings, board.host).files());
  std::vector<OutputDirectory> outputs = outputDirectories(files, runFiles);
  // One part round the whole loop: a partial last entry ends it as a problem, and the areas
  // already read stay counted.
  check.part([&] {
    while (!areas.atEnd()) {
      areas.readNext(entryBytes);
      checkArea(check, board, hostfiles::decodeAreaEntry(entryBytes), outputs);
    }
  });
}

// Must follow checkAreas, which fills board.areaEntries; without them a clash between an output
// and an area's files could go unnoticed.
void checkOutputs(Check& check, const Board& board) {
  const RunSettings& settings = board.settings;
  platform::HostFiles& files = check.files();
  OutputSet outputs(settings, board.host);
  if (std::optional<std::string> clash =
          fileClash(files, runFilesOf(settings, board.host, board.areaEntries, outputs.files()))) {
    check.problem("An output of the run is a file the run uses.", *clash);
  }
  for (const std::unique_ptr<Output>& output : outputs.outputs()) {
    // Each check is a part by itself, so one output's failure does not hide the next one's.
    for (const std::function<void()>& part : output->checks(files)) check.part(part);
  }
  for (const Text* text : {&settings.headerFileName, &settings.footerFileName}) {
    // A header or footer that is not there is no problem: the run writes its own header.
    if (files.exists(*text)) {
      // The label is chosen by address, not by content, so it is right even when both settings
      // hold the same name.
      requireReadable(check, *text, text == &settings.headerFileName ? "The header" : "The footer");
    }
  }
  for (const std::function<void()>& step : postStepChecks(files, settings, board.host)) {
    check.part(step);
  }
}

// Every file the run would read, and every place it would write, looked at in turn.
void checkEveryFile(Check& check, Board& board, const Parameters& parameters,
                    const ListCopyNames& copies) {
  platform::HostFiles& files = check.files();
  RunSettings& settings = board.settings;
  // loadSettings and takeCopyNames share a part: when the configuration fails, the copy names are
  // not taken and the step below is skipped.
  bool configured = check.part([&] {
    loadSettings(files, parameters, settings);
    takeCopyNames(settings, copies);
  });
  bool hostRead = configured && check.part([&] {
    // The file is needed only for its record, which board.host keeps after this local object is
    // gone.
    hostfiles::RecordFile hostMain;
    board.host = readHostMain(files, settings, hostMain);
  });
  // What follows depends on both the settings and the host record, so going on would only add
  // problems that stem from the first.
  if (!hostRead) return;
  // Set before checkAreas and checkOutputs, since both build their OutputSet from these settings.
  settings.updateDir = post::updateDue(files, settings, board.host);
  checkAreas(check, board);
  // The result is ignored on purpose: an unusable EXTENDED.DAT does not keep the outputs from
  // being checked.
  check.part([&] {
    hostfiles::RecordFile extended;
    openExtended(files, board.host, extendedFormOf(settings), extended);
  });
  checkOutputs(check, board);
}

int checkBoard(console::Console& console, platform::HostFiles& files, const Parameters& parameters,
               const ListCopyNames& copies) {
  Check check(console, files);
  Board board;
  if (hasSwitch(parameters, 'M')) {
    check.problem("--check does not run the area tagger (/M): it would write the areas file.");
    // Returns before any file is looked at and without a summary.
    return 1;
  }
  // Each of these lines counts as a problem, so a single ignored word is enough for exit code 1.
  for (const std::string& line : ignoredWords(parameters)) check.problem(line);
  checkEveryFile(check, board, parameters, copies);

  const RunSettings& settings = board.settings;
  std::string summary = settings.configFileName.empty()
                            ? std::string("The check")
                            : "Check of " + settings.configFileName.str();
  summary += ": " + listing::countOf(board.areas, "area", "areas") + ", " +
             listing::countOf(board.files, "file", "files") + ", " +
             (check.problems() == 0 ? "no problems"
                                    : listing::countOf(check.problems(), "problem", "problems"));
  // The summary goes to the error lines as well when there were problems, and the flag is cleared
  // again afterwards.
  console.errorLines(check.problems() != 0);
  console.writeHostText(summary);
  console.writeLineEnd();
  console.errorLines(false);
  return check.problems() == 0 ? 0 : 1;
}

}  // namespace

int checkMain(console::Console& console, platform::HostFiles& files, const Parameters& parameters,
              const ListCopyNames& copies) {
  // Both catches only replace the code and then fall through to console.finish(), so the console
  // is finished after a break or a process end just as after a normal return.
  int code = 1;
  try {
    code = checkBoard(console, files, parameters, copies);
  } catch (const platform::BreakRequest& request) {
    code = request.exitCode();
  } catch (const platform::ProcessEnd& end) {
    code = end.code;
  }
  console.finish();
  return code;
}

}  // namespace run
