// Area tagging (/M): the sysop picks the areas of FBASES.DAT to list and says of each whether
// its files may be file-requested; the choice becomes the areas file the run compiles from.
#pragma once

#include <string>
#include <vector>

#include "base/run_settings.h"
#include "console/console.h"
#include "hostfiles/host_main_record.h"
#include "platform/host_files.h"

namespace tagger {

/// FBASES.DAT holds at most this many areas for the tagger.
constexpr int kMaxAreas = 1024;

/// Shows the tagger screen and the areas, asks the questions and writes the areas file,
/// which replaces the old one only when it is whole. Leaves the screen cleared. The areas
/// of the old areas file start tagged, and Enter keeps their old answers; returns a line for
/// each of its entries that matches no area of FBASES.DAT, for the run to show.
std::vector<std::string> runAreaTagger(console::Console& console, platform::HostFiles& files,
                                       const run::RunSettings& settings,
                                       const hostfiles::HostMainRecord& host);

}  // namespace tagger
