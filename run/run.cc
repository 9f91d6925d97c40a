#include "run/run.h"

#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/run_settings.h"
#include "console/console.h"
#include "console/glyphs.h"
#include "console/screens.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/host_main_record.h"
#include "hostfiles/record_file.h"
#include "hostfiles/share_mode.h"
#include "listing/area_section.h"
#include "listing/list_frame.h"
#include "listing/status_screen.h"
#include "platform/child_process.h"
#include "platform/memory_image.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "post/dir_update.h"
#include "post/swap.h"
#include "run/config.h"
#include "run/switches.h"
#include "tagger/tagger.h"

namespace run {
namespace {

struct Run {
  RunSettings settings;
  RunTotals totals;
  hostfiles::HostMainRecord host;
};

void archiveList(RunSettings& settings) {
  if (!settings.compressList) {
    // Without archiving the .DIR entry names the list file itself.
    settings.archiveName = settings.listFileName;
    return;
  }
  // Not cut to 255 characters as the DOS command line was: the Linux paths of the two names
  // can be longer, and a command cut short would pack the wrong file.
  std::string tail = "/C " + settings.archiverCommand.str() + " " +
                     platform::shellPath(settings.archiveName) + " " +
                     platform::shellPath(settings.listFileName);
  console::pipeWrite("|09Attempting to compress filelist...\r\n");
  post::SwapState& swap = post::swapState();
  swap.preferExpandedMemory = true;
  if (!post::prepareSwap(platform::programImage(), "VORNSWAP.$$$")) {
    console::writeString("Unable to allocate swap space");
  } else {
    console::writeString(joinText(
        {"Allocated ", std::to_string(swap.swapSize), " bytes ", post::swapLocationWord()}));
  }
  console::writeLineEnd();
  console::flush();
  // COMSPEC names the command interpreter; where it is not set at all, the system's shell.
  const char* comspec = std::getenv("COMSPEC");
  settings.swapStatus = post::runSwapped(comspec != nullptr ? comspec : "/bin/sh", tail);
  // The archiver wrote to the terminal too: the next frame shows the whole screen again.
  console::terminalTouched();
  console::writeLineEnd();
  console::writeString(joinText({"Swap Status: ", post::swapStatusText(settings.swapStatus)}));
  console::writeLineEnd();
  post::releaseSwap();
}

void readHostMainRecord(Run& run, hostfiles::RecordFile& hostMain) {
  int error = hostfiles::openHostFile(hostMain, run.settings.hostPath, "QUENDRAL.DAT",
                                      hostfiles::kHostMainRecordSize, hostfiles::kShareReading);
  if (error != 0) console::fatalError("An error occurred reading QUENDRAL.DAT.");
  std::array<std::uint8_t, hostfiles::kHostMainRecordSize> bytes{};
  hostMain.readAt(0, bytes);
  run.host = hostfiles::decodeHostMainRecord(bytes);
}

void compileList(Run& run, hostfiles::RecordFile& hostMain, const Parameters& parameters) {
  RunSettings& settings = run.settings;
  if (!hostfiles::fileExists(settings.areasFileName)) {
    console::fatalError("File listing .DIRs to process does not exist.");
  }

  listing::ExtendedFile extended;
  extended.form = settings.tenLineDescriptions ? hostfiles::ExtendedForm::nineLines
                                               : hostfiles::ExtendedForm::fourLines;
  if (hostfiles::openHostFile(extended.file, run.host.DataPath, "EXTENDED.DAT",
                              hostfiles::extendedRecordSize(extended.form),
                              hostfiles::kShareReading) != 0) {
    console::fatalError("An error occurred reading EXTENDED.DAT.");
  }

  platform::TextWriter list;
  if (settings.listFileName.empty()) {
    // Standard output now holds exactly the list: every console message goes elsewhere.
    console::startOn(STDERR_FILENO);
    post::swapServices().childOutputFd = STDERR_FILENO;
    list.toStandardOutput();
  } else if (int error = list.createReplacement(settings.listFileName); error != 0) {
    platform::ioFailure(error);
  }

  if (hostfiles::fileExists(settings.headerFileName)) {
    listing::copyTextFile(list, settings.headerFileName);
  } else {
    listing::writeDefaultHeader(list, run.host);
  }
  listing::writeLegend(list, settings);

  listing::drawStatusScreen();
  std::optional<Text> subheaderSwitch;
  if (hasSwitch(parameters, 'H')) subheaderSwitch = switchValue(parameters, 'H');
  listing::fillStatusScreen(settings, subheaderSwitch);

  hostfiles::RecordFile areas;
  hostfiles::setShareMode(hostfiles::kShareReading);
  if (int error = areas.open(settings.areasFileName, hostfiles::kAreaEntrySize); error != 0) {
    platform::ioFailure(error);
  }
  if (areas.count() == 0) console::fatalError("No areas specified.  Use /M option!");

  listing::AreaContext context{list, settings, run.totals, extended};
  RunTotals& totals = run.totals;
  std::array<std::uint8_t, hostfiles::kAreaEntrySize> entryBytes{};
  while (!areas.atEnd()) {
    areas.readNext(entryBytes);
    hostfiles::AreaEntry area = hostfiles::decodeAreaEntry(entryBytes);
    ++totals.areaNumber;
    listing::writeAreaHeading(context, area);

    hostfiles::RecordFile dir;
    Text dirName = joinText({area.DirName, ".DIR"});
    std::string_view directory =
        area.DirInDownloadPath ? area.DownloadPath.view() : run.host.DataPath.view();
    if (hostfiles::openHostFile(dir, directory, dirName, hostfiles::kFileRecordSize,
                                hostfiles::kShareReading) != 0) {
      console::fatalError(joinText({"An error occurred reading ", area.DirName, ".DIR."}));
    }
    if (dir.count() > 0) {
      listing::listAreaFiles(context, area, dir);
    } else {
      list.writeLine("No files found in directory.");
      totals.areaFiles = 0;
      totals.areaKilobytes = 0;
    }
    listing::writeTotals(context, totals.areaFiles, totals.areaKilobytes, "Directory Totals",
                         false);
    totals.totalFiles += totals.areaFiles;
    totals.totalKilobytes += totals.areaKilobytes;
    dir.close();
  }
  listing::writeTotals(context, totals.totalFiles, totals.totalKilobytes, "Total Files", true);
  listing::writeTrailer(list);
  if (hostfiles::fileExists(settings.footerFileName)) {
    listing::copyTextFile(list, settings.footerFileName);
  }

  list.close();
  areas.close();
  hostMain.close();
  extended.file.close();
}

void runSequence(const Parameters& parameters) {
  post::installSwapExitHandler();
  console::clearScreen();
  if (parameters.empty() || hasSwitch(parameters, '?') || hasParameter(parameters, "--help")) {
    console::showHelp();
  }

  Run run;
  RunSettings& settings = run.settings;
  applySwitches(parameters, settings);
  if (!completeConfigName(settings)) console::fatalError("Config file not found.");
  readConfig(settings);

  hostfiles::RecordFile hostMain;
  readHostMainRecord(run, hostMain);
  settings.updateDir = !settings.updateDirName.empty() &&
                       hostfiles::fileExists(joinText({run.host.DataPath, settings.updateDirName}));

  console::setCursorVisible(false);
  if (hasSwitch(parameters, 'M')) tagger::runAreaTagger(run.settings, run.host);

  compileList(run, hostMain, parameters);

  console::setCursorVisible(true);
  console::moveCursor(1, 15);
  archiveList(settings);
  if (settings.updateDir && settings.listFileName.empty()) {
    // A list written to standard output is no file the callers could download.
    console::pipeWrite(joinText(
        {"|12", settings.updateDirName, " not updated: the list went to standard output.\r\n"}));
  } else if (settings.updateDir && settings.swapStatus == 0) {
    post::updateDirEntry(settings, run.host);
  } else if (settings.updateDir) {
    console::pipeWrite(
        joinText({"|12", settings.updateDirName, " not updated due to swap error!\r\n"}));
  }
  console::setForeground(7);
  console::setBackground(0);
  console::writeLineEnd();
}

}  // namespace

bool asksForVersion(const Parameters& parameters) { return hasParameter(parameters, "--version"); }

std::string versionLine() { return console::toUtf8(joinText({"vorn ", kVersionText})) + "\n"; }

int mainProgram(const Parameters& parameters) {
  int code = 0;
  try {
    try {
      runSequence(parameters);
    } catch (const platform::BreakRequest& request) {
      platform::BreakChecksMasked lastWords;
      code = request.exitCode();
      if (request.signal == SIGINT) {
        console::writeString("^C");
        console::writeLineEnd();
      }
    }
  } catch (const platform::ProcessEnd& end) {
    code = end.code;
  } catch (const platform::IoError& error) {
    platform::BreakChecksMasked lastWords;
    code = error.code;
    console::setCursorVisible(true);
    console::writeLineEnd();
    console::writeString("Runtime error " + std::to_string(error.code) + ".");
    console::writeLineEnd();
  } catch (const platform::BreakRequest& request) {
    code = request.exitCode();
  }
  platform::runExitHandlers();
  console::finish();
  return code;
}

}  // namespace run
