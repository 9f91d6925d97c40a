/*
 * Opens the board's files for reading and turns a failed open into a fatal error naming the file,
 * so a caller that gets control back has an open file. The steps build on each other: loadSettings
 * supplies the host path, readHostMain uses it to get the host record, and that record's DataPath
 * leads to EXTENDED.DAT and to the .DIR files kept there. The RecordFile objects belong to the
 * caller, who decides how long a file stays open.
 */
#include "run/board_files.h"

#include <array>

#include "hostfiles/share_mode.h"
#include "platform/file_problem.h"
#include "platform/process.h"
#include "run/config.h"

namespace run {
namespace {

// Being noreturn, it lets the callers go straight on to use the file after their error branch.
[[noreturn]] void unreadable(platform::HostFiles& files, std::string_view message,
                             std::string_view directory, std::string_view name, int error) {
  platform::fatalError(message,
                       platform::fileProblem(files, hostfiles::hostFilePath(directory, name),
                                             platform::FileUse::read, error));
}

}  // namespace

void loadSettings(platform::HostFiles& files, const Parameters& parameters, RunSettings& settings) {
  applySwitches(parameters, settings);
  if (!completeConfigName(files, settings)) {
    // completeConfigName only says that there is no file, without an error code, so 2, file not
    // found, is supplied here. Without /C the missing switch is the more useful thing to name.
    platform::fatalError(
        "Config file not found.",
        hasSwitch(parameters, 'C')
            ? platform::fileProblem(files, settings.configFileName, platform::FileUse::read, 2)
            : "no /C switch names the configuration file");
  }
  readConfig(files, settings);
}

hostfiles::HostMainRecord readHostMain(platform::HostFiles& files, const RunSettings& settings,
                                       hostfiles::RecordFile& file) {
  if (int error = hostfiles::openHostFile(files, file, settings.hostPath, "QUENDRAL.DAT",
                                          hostfiles::kHostMainRecordSize, hostfiles::kShareReading);
      error != 0) {
    unreadable(files, "An error occurred reading QUENDRAL.DAT.", settings.hostPath, "QUENDRAL.DAT",
               error);
  }
  std::array<std::uint8_t, hostfiles::kHostMainRecordSize> bytes{};
  file.readAt(0, bytes);
  return hostfiles::decodeHostMainRecord(bytes);
}

// The form also sets the record size that openExtended uses, so whoever reads the records must go
// by the same form.
hostfiles::ExtendedForm extendedFormOf(const RunSettings& settings) {
  return settings.tenLineDescriptions ? hostfiles::ExtendedForm::nineLines
                                      : hostfiles::ExtendedForm::fourLines;
}

void openExtended(platform::HostFiles& files, const hostfiles::HostMainRecord& host,
                  hostfiles::ExtendedForm form, hostfiles::RecordFile& file) {
  if (int error =
          hostfiles::openHostFile(files, file, host.DataPath, "EXTENDED.DAT",
                                  hostfiles::extendedRecordSize(form), hostfiles::kShareReading);
      error != 0) {
    unreadable(files, "An error occurred reading EXTENDED.DAT.", host.DataPath, "EXTENDED.DAT",
               error);
  }
}

// The result is a view into area or host and must not outlive them.
std::string_view areaDirDirectory(const hostfiles::AreaEntry& area,
                                  const hostfiles::HostMainRecord& host) {
  return area.DirInDownloadPath ? area.DownloadPath.view() : host.DataPath.view();
}

void openAreaDir(platform::HostFiles& files, const hostfiles::AreaEntry& area,
                 const hostfiles::HostMainRecord& host, hostfiles::RecordFile& dir) {
  // DirName is data from an area entry, so it is checked before it becomes part of a path; FILES
  // would then open FILES.DIR.
  hostfiles::requireSafeDirName(area.AreaName, area.DirName);
  Text dirName = joinText({area.DirName, ".DIR"});
  std::string_view directory = areaDirDirectory(area, host);
  if (int error = hostfiles::openHostFile(files, dir, directory, dirName,
                                          hostfiles::kFileRecordSize, hostfiles::kShareReading);
      error != 0) {
    unreadable(files, joinText({"An error occurred reading ", area.DirName, ".DIR."}).view(),
               directory, dirName.view(), error);
  }
}

}  // namespace run
