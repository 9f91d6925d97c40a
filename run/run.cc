#include "run/run.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/run_settings.h"
#include "console/console.h"
#include "console/glyphs.h"
#include "console/screens.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/host_main_record.h"
#include "hostfiles/record_file.h"
#include "hostfiles/share_mode.h"
#include "listing/area_section.h"
#include "listing/format.h"
#include "listing/list_frame.h"
#include "listing/progress.h"
#include "listing/status_screen.h"
#include "platform/child_process.h"
#include "platform/dos_path.h"
#include "platform/file_problem.h"
#include "platform/memory_image.h"
#include "platform/process.h"
#include "platform/shell_path.h"
#include "platform/signal_state.h"
#include "platform/text_file.h"
#include "post/dir_update.h"
#include "post/swap.h"
#include "run/board_files.h"
#include "run/config.h"
#include "run/long_options.h"
#include "run/output_set.h"
#include "run/outputs.h"
#include "run/post_steps.h"
#include "run/run_files.h"
#include "run/switches.h"
#include "tagger/tagger.h"

namespace run {
namespace {

struct Run {
  console::Console& console;
  platform::HostFiles& files;
  const Parameters& parameters;
  RunSettings settings;
  RunTotals totals;
  hostfiles::HostMainRecord host;
  std::int64_t listBytes = 0;
  std::vector<std::string> replaced;  // the outputs put in place, the list last
  RunFiles runFiles;                  // what it reads and writes
  std::unique_ptr<OutputSet> outputs;
  ExistingOutputs existingOutputs;  // the outputs an area's .DIR is compared with when open
  std::vector<OutputDirectory> outputDirectories;  // and its download directory, listed
};

// What packing the list came to: the file the .DIR entry offers, and the swap status.
struct ArchiveOutcome {
  Text entryFileName;
  // Success is the default, so a run that packs nothing passes the same test in updateDir and
  // runSequence as one that packed well.
  std::uint16_t swapStatus = post::kSwapSuccess;
};

// Where the program's image goes while the archiver runs, said as DOS's VORN said it.
void reportSwapSpace(console::Console& console, platform::HostFiles& files, post::Swap& swap) {
  if (!swap.prepareSwap(platform::programImage(), kSwapFileName)) {
    console.writeString("Unable to allocate swap space");
    // Which file, and why: a run from / (a unit without a working directory) cannot make it.
    console.writeLineEnd();
    console.errorLines(true);
    std::string path = swapFilePath();
    console.writeHostText(platform::fileUnusable(files, path, platform::FileUse::create)
                              .value_or(path + ": not enough free space for " +
                                        std::to_string(swap.state().swapSize) + " bytes"));
    console.errorLines(false);
  } else {
    console.writeString(joinText(
        {"Allocated ", std::to_string(swap.state().swapSize), " bytes ", swap.swapLocationWord()}));
  }
  console.writeLineEnd();
  console.flush();
}

// A line of the archiver's as a terminal would have left it: a CR starts it over, a BS takes
// back a character (a progress count written in place).
std::string asShown(std::string_view said) {
  std::string line;
  std::size_t column = 0;
  for (char c : said) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\b') {
      if (column > 0) --column;
    } else {
      if (column < line.size()) {
        line[column] = c;
      } else {
        line += c;
      }
      ++column;
    }
  }
  return line;
}

// What was kept of the archiver's words, line by line, each glyph shown as the code page has
// it: nothing it wrote moves the cursor. A quiet run says them only when it failed, as the
// nightly job's mail should; on a terminal they stand below the picture, which the redraw
// after the archiver would otherwise have wiped them from.
void writeKeptOutput(console::Console& console, std::string_view said) {
  for (std::size_t end; !said.empty(); said.remove_prefix(end + 1)) {
    end = std::min(said.find('\n'), said.size() - 1);
    std::string_view line = said.substr(0, end + (said[end] == '\n' ? 0 : 1));
    console.writeHostText(asShown(line));
    console.writeLineEnd();
  }
}

ArchiveOutcome archiveList(console::Console& console, platform::HostFiles& files,
                           const RunSettings& settings, const platform::ChildOutput& childOutput) {
  // Without archiving the .DIR entry names the list file itself.
  if (!settings.compressList) return ArchiveOutcome{settings.listFileName};
  // Not cut to 255 characters as the DOS command line was: the Linux paths of the two names
  // can be longer, and a command cut short would pack the wrong file.
  std::string tail = "/C " + settings.archiverCommand.str() + " " +
                     platform::shellPath(files, settings.archiveName) + " " +
                     platform::shellPath(files, settings.listFileName);
  console.pipeWrite("|09Attempting to compress filelist...\r\n");
  post::Swap swap(post::SwapServices::system(files, childOutput));
  swap.state().preferExpandedMemory = true;
  reportSwapSpace(console, files, swap);
  // COMSPEC names the command interpreter; where it is not set at all, the system's shell.
  const char* comspec = std::getenv("COMSPEC");
  ArchiveOutcome outcome{Text(settings.archiveName.view())};
  outcome.swapStatus = swap.runSwapped(comspec != nullptr ? comspec : "/bin/sh", tail);
  // The archiver wrote to the terminal too: the next frame shows the whole screen again.
  console.terminalTouched();
  console.writeLineEnd();
  bool failed = outcome.swapStatus != post::kSwapSuccess;
  console.errorLines(failed);
  console.writeString(joinText({"Swap Status: ", post::swapStatusText(outcome.swapStatus)}));
  console.writeLineEnd();
  if (failed || (console.screensDrawn() && !console.quiet())) {
    writeKeptOutput(console, swap.state().childOutput);
  }
  console.errorLines(false);
  swap.releaseSwap();
  return outcome;
}

void openExtendedFile(const Run& run, listing::ExtendedFile& extended) {
  extended.form = extendedFormOf(run.settings);
  openExtended(run.files, run.host, extended.form, extended.file);
  // Counted once: an index past the records the run began with is a line the board was
  // still writing.
  extended.count = extended.file.count();
}

// The header (the sysop's file, or the default box of the board's record), then the end of
// it, where the list puts its legend.
void tellListHead(const Run& run, listing::ListEvents& events) {
  events.board(run.host);
  if (run.files.exists(run.settings.headerFileName)) {
    listing::eachTextLine(run.files, run.settings.headerFileName,
                          [&](const Text& line) { events.headerLine(line.view()); });
  } else {
    events.defaultHeader(run.host);
  }
  events.headerEnds();
}

void showStatusScreen(const Run& run, listing::StatusScreen& status) {
  status.drawStatusScreen();
  std::optional<Text> subheaderSwitch;
  // As the list takes it: the help's own /H┌┐└┘──│ typed in a UTF-8 shell is seven glyphs.
  if (hasSwitch(run.parameters, 'H')) subheaderSwitch = subheaderValue(run.parameters);
  status.fillStatusScreen(run.settings, subheaderSwitch);
}

void listArea(Run& run, listing::AreaContext& context, const hostfiles::AreaEntry& area) {
  RunTotals& totals = run.totals;
  ++totals.areaNumber;
  context.events.areaBegins(area, totals.areaNumber);

  hostfiles::RecordFile dir;
  openAreaDir(run.files, area, run.host, dir);
  if (std::optional<std::string> clash =
          areaDirClash(run.files, area, run.host, dir.file().stampAtOpen(), run.existingOutputs)) {
    platform::fatalError("An output of the run is a file the run uses.", *clash);
  }
  // Listed once for the area: which directory it is, and what it holds.
  listing::DownloadDirectory downloads(run.files, area.DownloadPath);
  if (std::optional<std::string> clash =
          downloadDirClash(run.files, area, downloads, run.outputDirectories)) {
    platform::fatalError("An output of the run is a file the run uses.", *clash);
  }
  if (dir.count() > 0) {
    listing::listAreaFiles(context, area, dir, downloads);
  } else {
    context.events.areaEmpty();
    totals.areaFiles = 0;
    totals.areaKilobytes = 0;
  }
  context.events.areaEnds(totals.areaFiles, totals.areaKilobytes);
  totals.totalFiles += totals.areaFiles;
  totals.totalKilobytes += totals.areaKilobytes;
  dir.close();
}

void tellListTail(Run& run, listing::AreaContext& context) {
  context.events.grandTotals(run.totals.totalFiles, run.totals.areaNumber,
                             run.totals.totalKilobytes);
  if (run.files.exists(run.settings.footerFileName)) {
    listing::eachTextLine(run.files, run.settings.footerFileName,
                          [&](const Text& line) { context.events.footerLine(line.view()); });
  }
}

void writeHostLines(console::Console& console, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    console.writeHostText(line);
    console.writeLineEnd();
  }
}

// The areas file's entries, read before anything is written so that every file the run
// will read is known.
std::vector<hostfiles::AreaEntry> readAreas(platform::HostFiles& files,
                                            const RunSettings& settings) {
  if (!files.exists(settings.areasFileName)) {
    platform::fatalError(
        "File listing .DIRs to process does not exist.",
        platform::fileProblem(files, settings.areasFileName, platform::FileUse::read, 2));
  }
  hostfiles::RecordFile file;
  if (int error = file.open(files, settings.areasFileName, hostfiles::kAreaEntrySize,
                            hostfiles::kShareReading);
      error != 0) {
    platform::ioFailure(error, "opening " + platform::fileProblem(files, settings.areasFileName,
                                                                  platform::FileUse::read, error));
  }
  if (file.count() == 0) platform::fatalError("No areas specified.  Use /M option!");
  std::vector<hostfiles::AreaEntry> areas;
  std::array<std::uint8_t, hostfiles::kAreaEntrySize> entryBytes{};
  while (!file.atEnd()) {
    file.readNext(entryBytes);
    areas.push_back(hostfiles::decodeAreaEntry(entryBytes));
  }
  file.close();
  return areas;
}

void requireFilesApart(Run& run, const std::vector<hostfiles::AreaEntry>& areas) {
  run.runFiles = runFilesOf(run.settings, run.host, areas, run.outputs->files());
  if (std::optional<std::string> clash = fileClash(run.files, run.runFiles, &run.existingOutputs)) {
    platform::fatalError("An output of the run is a file the run uses.", *clash);
  }
  run.outputDirectories = outputDirectories(run.files, run.runFiles);
}

// The list and its copies whole, what the steps after them need looked at, then all of them
// in place together, and yesterday's site removed.
void putOutputsInPlace(Run& run) {
  run.outputs->finish();
  // What the archiver and the .DIR update need, while a failure still leaves last night's.
  for (const std::function<void()>& check : postStepChecks(run.files, run.settings, run.host)) {
    check();
  }
  run.replaced = run.outputs->install(run.files);
  run.listBytes = run.outputs->listBytes();
}

// Returns where a child's output goes: standard output, unless an output has it.
int compileList(Run& run, hostfiles::RecordFile& hostMain,
                const std::vector<hostfiles::AreaEntry>& areas) {
  const RunSettings& settings = run.settings;
  listing::ExtendedFile extended;
  openExtendedFile(run, extended);
  // An output on standard output has it to itself: every console message goes elsewhere.
  bool standardOutputTaken = run.outputs->onStandardOutput();
  if (standardOutputTaken) run.console.startOn(STDERR_FILENO);
  run.outputs->open(run.files, run.host, areas);
  listing::ListEvents& events = run.outputs->events();
  tellListHead(run, events);

  listing::StatusScreen status(run.console);
  status.setAreaCount(static_cast<std::int32_t>(areas.size()));
  showStatusScreen(run, status);
  listing::NoProgress noProgress;
  listing::Progress& progress =
      run.console.screensDrawn() ? static_cast<listing::Progress&>(status) : noProgress;

  listing::AreaContext context{settings, run.totals, extended, progress, events};
  for (const hostfiles::AreaEntry& area : areas) listArea(run, context, area);
  tellListTail(run, context);

  putOutputsInPlace(run);
  hostMain.close();
  extended.file.close();
  return standardOutputTaken ? STDERR_FILENO : STDOUT_FILENO;
}

// True when the .DIR entry was written.
bool updateDir(const Run& run, const ArchiveOutcome& archive) {
  const RunSettings& settings = run.settings;
  if (!settings.updateDir) return false;
  if (archive.swapStatus == post::kSwapSuccess && !settings.listFileName.empty()) {
    post::updateDirEntry(run.console, run.files, settings, run.host, archive.entryFileName);
    return true;
  }
  run.console.errorLines(true);
  if (settings.listFileName.empty()) {
    // A list written to standard output is no file the callers could download.
    run.console.pipeWrite("|12");
    run.console.writeHostText(settings.updateDirName);
    run.console.writeString(" not updated: the list went to standard output.");
  } else {
    run.console.pipeWrite("|12");
    run.console.writeHostText(settings.updateDirName);
    run.console.writeString(" not updated due to swap error!");
  }
  run.console.writeLineEnd();
  run.console.errorLines(false);
  return false;
}

// One line that tells a nightly log what the run did: "ALLFILES.TXT: 1,234 files in 12 areas
// (3 offline), 456,789 bytes; packed into ALLFILES.ZIP; NEWFILES.DIR updated; 0.4 s".
std::string summaryLine(const Run& run, const ArchiveOutcome& archive, bool dirUpdated,
                        std::chrono::steady_clock::duration took) {
  const RunSettings& settings = run.settings;
  std::string line =
      settings.listFileName.empty() ? "standard output" : settings.listFileName.str();
  line += ": " + listing::countOf(run.totals.totalFiles, "file", "files") + " in " +
          listing::countOf(run.totals.areaNumber, "area", "areas");
  if (run.totals.offlineFiles > 0) {
    line += " (" + listing::groupThousands(run.totals.offlineFiles).str() + " offline)";
  }
  line += ", " + listing::countOf(run.listBytes, "byte", "bytes");
  for (const std::string& name : run.replaced) {
    if (name != settings.listFileName.view()) line += "; " + name + " written";
  }
  if (settings.compressList && archive.swapStatus == post::kSwapSuccess) {
    line += "; packed into " + settings.archiveName.str();
  }
  if (dirUpdated) line += "; " + settings.updateDirName.str() + " updated";
  auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(took).count() / 100;
  line += "; " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
  return line;
}

// The text in lines of at most width characters, broken where a blank stands; a word longer
// than a line is cut.
std::vector<std::string> wrappedAtWords(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  width = std::max<std::size_t>(width, 1);
  while (text.size() > width) {
    std::size_t cut = text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = width;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  lines.emplace_back(text);
  return lines;
}

// Returns the exit code of a run that came to its end: 0, or 6 when the list was written
// but packing it failed.
// After the list: the archiver, the .DIR's entry and the summary; 0, or kPackingFailed.
int packAndReport(Run& run, int childOutputFd, const std::vector<std::string>& leftOut,
                  std::chrono::steady_clock::time_point started) {
  console::Console& console = run.console;
  const RunSettings& settings = run.settings;
  // The archiver's standard output where the run's own lines go, its standard error to the
  // run's; under --quiet both are kept, and shown only if it fails.
  // On a terminal both are kept and written below the picture once it is redrawn.
  platform::ChildOutput childOutput{childOutputFd, STDERR_FILENO, false};
  if (console.quiet() || console.screensDrawn()) childOutput.keep = true;

  console.setCursorVisible(true);
  console.wrapAtTerminalWidth();
  console.moveCursor(1, 15);
  // The tagger's report, below the status screen's picture now that nothing covers it.
  writeHostLines(console, leftOut);
  ArchiveOutcome archive = archiveList(console, run.files, settings, childOutput);
  bool dirUpdated = updateDir(run, archive);
  console.setForeground(7);
  console.setBackground(0);
  console.writeLineEnd();
  if (archive.swapStatus != post::kSwapSuccess) return kPackingFailed;
  std::string summary =
      summaryLine(run, archive, dirUpdated, std::chrono::steady_clock::now() - started);
  // On a terminal narrower than the screen's 80 columns the line would lose what passes its
  // edge: it goes in lines that fit, broken between words. A log keeps it whole.
  platform::Terminal* terminal = console.terminal();
  std::size_t width = console.screensDrawn() && terminal != nullptr
                          ? std::min<std::size_t>(80, terminal->size().columns) - 1
                          : summary.size();
  writeHostLines(console, wrappedAtWords(summary, width));
  return 0;
}

// A failure of a step after the outputs took their places: its error, and which outputs it
// leaves new.
struct FailedAfterOutputs {
  std::optional<platform::FatalError> fatal;
  std::optional<platform::IoError> io;
  std::string written;
};

std::string newOutputsLine(const Run& run) {
  std::string names;
  for (const std::string& name : run.replaced) names += (names.empty() ? "" : ", ") + name;
  if (names.empty()) return "The list went to standard output whole.";
  return "The list and its copies are new all the same: " + names + ".";
}

// packAndReport, its failures those of a step after the outputs took their places.
int packAfterOutputs(Run& run, int childOutputFd, const std::vector<std::string>& leftOut,
                     std::chrono::steady_clock::time_point started) {
  try {
    return packAndReport(run, childOutputFd, leftOut, started);
  } catch (const platform::FatalError& fatal) {
    throw FailedAfterOutputs{fatal, std::nullopt, newOutputsLine(run)};
  } catch (const platform::IoError& error) {
    throw FailedAfterOutputs{std::nullopt, error, newOutputsLine(run)};
  }
}

int runSequence(console::Console& console, platform::HostFiles& files, const Parameters& parameters,
                const ListCopyNames& copies) {
  console.clearScreen();
  if (parameters.empty() || hasSwitch(parameters, '?') || onlyIgnoredWords(parameters)) {
    console::showHelp(console);
  }

  auto started = std::chrono::steady_clock::now();
  Run run{console, files, parameters, {}, {}, {}, 0, {}, {}, {}, {}, {}};
  RunSettings& settings = run.settings;
  loadSettings(files, parameters, settings);
  takeCopyNames(settings, copies);

  hostfiles::RecordFile hostMain;
  run.host = readHostMain(files, settings, hostMain);
  settings.updateDir = post::updateDue(files, settings, run.host);

  console.setCursorVisible(false);
  std::vector<std::string> leftOut;
  if (hasSwitch(parameters, 'M')) {
    leftOut = tagger::runAreaTagger(console, files, settings, run.host);
    // The summary tells how long the run took, not how long the sysop took to answer.
    started = std::chrono::steady_clock::now();
  }

  std::vector<hostfiles::AreaEntry> areas = readAreas(files, settings);
  run.outputs = std::make_unique<OutputSet>(settings, run.host);
  // Held until the list's own entry is in the .DIR: a second run's list, copies and archive
  // never mix with this one's. Taken before the outputs are compared with the files the run
  // reads, which a second run replacing them could make look like one another meanwhile (a
  // file removed, and its inode number given to one created).
  std::vector<platform::DirectoryLock> locks =
      lockOutputDirectories(console, files, run.outputs->lockedNames());
  requireFilesApart(run, areas);
  int childOutputFd = compileList(run, hostMain, areas);
  return packAfterOutputs(run, childOutputFd, leftOut, started);
}

// DOS's "insufficient memory": what a run ends with when memory runs out, or anything else
// the run did not foresee gives way.
constexpr int kOutOfMemory = 8;

// "Runtime error 101." and what the run was doing; returns the exit code.
int reportRuntimeError(console::Console& console, int code, std::string_view detail) {
  platform::BreakChecksMasked lastWords;
  console.setCursorVisible(true);
  console.wrapAtTerminalWidth();
  console.writeLineEnd();
  console.errorLines(true);
  console.writeString("Runtime error " + std::to_string(code) + ".");
  console.writeLineEnd();
  if (!detail.empty()) {
    console.writeHostText(detail);
    console.writeLineEnd();
  }
  console.errorLines(false);
  return code;
}

// The error of a step after the outputs took their places, and which outputs it leaves
// new; returns the exit code.
int reportFailedAfterOutputs(console::Console& console, const FailedAfterOutputs& after) {
  platform::BreakChecksMasked lastWords;
  if (after.fatal) {
    console::showFatalError(console, after.fatal->message, after.fatal->detail);
  } else {
    reportRuntimeError(console, after.io->code, after.io->detail);
  }
  console.errorLines(true);
  console.writeHostText(after.written);
  console.writeLineEnd();
  console.errorLines(false);
  return kFailedAfterOutputs;
}

}  // namespace

std::string versionLine(bool eightBit) {
  Text line = joinText({"vorn ", kVersionText});
  std::string out;
  if (eightBit) {
    console::appendAscii(out, line.view());
  } else {
    console::appendUtf8(out, line.view());
  }
  return out + "\n";
}

void printUsage(bool eightBit) {
  console::Console console;
  console.setEightBit(eightBit);
  console.startPlain(console::makeFdSink(STDOUT_FILENO));
  console::writeHelpText(console);
  console.writeString(kLinuxNotes);
  console.finish();
}

void takeCopyNames(RunSettings& settings, const ListCopyNames& copies) {
  settings.utf8CopyName = copies.utf8;
  settings.webPageName = copies.html;
  settings.webSiteName = copies.web;
  settings.downloadUrl = copies.downloadUrl;
  settings.siteUrl = copies.siteUrl;
  while (!settings.siteUrl.empty() && settings.siteUrl.back() == '/') settings.siteUrl.pop_back();
}

int mainProgram(console::Console& console, platform::HostFiles& files, const Parameters& parameters,
                const ListCopyNames& copies) {
  int code = 0;
  try {
    try {
      code = runSequence(console, files, parameters, copies);
    } catch (const platform::BreakRequest& request) {
      platform::BreakChecksMasked lastWords;
      code = request.exitCode();
      if (request.signal == SIGINT) {
        console.moveBelowDrawing();
        console.writeString("^C");
        console.writeLineEnd();
      }
    }
  } catch (const platform::ProcessEnd& end) {
    code = end.code;
  } catch (const FailedAfterOutputs& after) {
    code = reportFailedAfterOutputs(console, after);
  } catch (const platform::FatalError& fatal) {
    platform::BreakChecksMasked lastWords;
    console::showFatalError(console, fatal.message, fatal.detail);
    code = 1;
  } catch (const platform::IoError& error) {
    code = reportRuntimeError(console, error.code, error.detail);
  } catch (const std::bad_alloc&) {
    // By now the run's buffers are given back, which leaves room for the last words.
    code = reportRuntimeError(console, kOutOfMemory, "out of memory");
  } catch (const std::exception& failure) {
    code = reportRuntimeError(console, kOutOfMemory, failure.what());
  } catch (const platform::BreakRequest& request) {
    code = request.exitCode();
  }
  console.finish();
  return code;
}

}  // namespace run
