// The board's files opened as a run opens them, each failure the run's own fatal error with
// the file named on the line below. The run and --check share them.
#pragma once

#include "base/run_settings.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/file_record.h"
#include "hostfiles/host_main_record.h"
#include "hostfiles/record_file.h"
#include "platform/host_files.h"
#include "run/switches.h"

namespace run {

/// The switches, then the configuration file they name.
void loadSettings(platform::HostFiles& files, const Parameters& parameters, RunSettings& settings);

/// QUENDRAL.DAT opened (it stays open for the run) and its record read.
hostfiles::HostMainRecord readHostMain(platform::HostFiles& files, const RunSettings& settings,
                                       hostfiles::RecordFile& file);

/// The form of EXTENDED.DAT the switches ask for (/5: four lines).
hostfiles::ExtendedForm extendedFormOf(const RunSettings& settings);
void openExtended(platform::HostFiles& files, const hostfiles::HostMainRecord& host,
                  hostfiles::ExtendedForm form, hostfiles::RecordFile& file);

/// The area's .DIR, in the data directory or in its download directory; its DirName must
/// not lead out of it.
/// Where an area's .DIR lies: its download directory, or the board's data directory.
std::string_view areaDirDirectory(const hostfiles::AreaEntry& area,
                                  const hostfiles::HostMainRecord& host);
void openAreaDir(platform::HostFiles& files, const hostfiles::AreaEntry& area,
                 const hostfiles::HostMainRecord& host, hostfiles::RecordFile& dir);

}  // namespace run
