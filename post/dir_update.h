#pragma once

#include "hostfiles/host_main_record.h"
#include "base/run_settings.h"

namespace post {

/// Adds the list's own entry to the .DIR named by updateDirName, or refreshes the entries
/// that already name it, by copying the .DIR into a .BKP file that then replaces it.
void updateDirEntry(run::RunSettings& settings, const hostfiles::HostMainRecord& host);

}  // namespace post
