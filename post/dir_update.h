// The list's own entry in one of the board's .DIR listings.
#pragma once

#include <string>
#include <string_view>

#include "base/run_settings.h"
#include "console/console.h"
#include "hostfiles/host_main_record.h"
#include "hostfiles/record_file.h"
#include "platform/host_files.h"

namespace post {

/// The .DIR that gets the list's entry and the .BKP it is rewritten through, as the board
/// names them and as paths.
struct DirFiles {
  Text workingDirectory;
  Text dirName;
  Text backupName;
  std::string dirPath;
  std::string backupPath;
};
DirFiles dirFilesOf(const run::RunSettings& settings, const hostfiles::HostMainRecord& host);

/// The .DIR opened for reading as the update reads it; a failure is the fatal error that
/// says so.
void openDir(platform::HostFiles& files, hostfiles::RecordFile& dir, const DirFiles& names);

/// The .DIR may be replaced: the sysop let it be written. Else the fatal error that says so.
void requireDirWritable(platform::HostFiles& files, const DirFiles& names);

/// Line 8 names a .DIR that exists in the board's data directory.
bool updateDue(platform::HostFiles& files, const run::RunSettings& settings,
               const hostfiles::HostMainRecord& host);

/// Adds an entry for entryFileName (the archive, or the list itself) to the .DIR named by
/// updateDirName, or refreshes the entries that already name it, by copying the .DIR into a
/// .BKP file that then replaces it.
void updateDirEntry(console::Console& console, platform::HostFiles& files,
                    const run::RunSettings& settings, const hostfiles::HostMainRecord& host,
                    std::string_view entryFileName);

}  // namespace post
