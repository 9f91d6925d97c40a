// The list's own entry in one of the board's .DIR listings.
#pragma once

#include <string_view>

#include "base/run_settings.h"
#include "console/console.h"
#include "hostfiles/host_main_record.h"

namespace post {

/// Adds an entry for entryFileName (the archive, or the list itself) to the .DIR named by
/// updateDirName, or refreshes the entries that already name it, by copying the .DIR into a
/// .BKP file that then replaces it.
void updateDirEntry(console::Console& console, const run::RunSettings& settings,
                    const hostfiles::HostMainRecord& host, std::string_view entryFileName);

}  // namespace post
