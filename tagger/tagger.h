// Area tagging (/M): the sysop picks the areas of FBASES.DAT to list and says of each whether
// its files may be file-requested; the choice becomes the areas file the run compiles from.
#pragma once

#include "base/run_settings.h"
#include "console/console.h"
#include "hostfiles/host_main_record.h"

namespace tagger {

/// FBASES.DAT holds at most this many areas for the tagger.
constexpr int kMaxAreas = 1024;

/// Shows the tagger screen and the areas, asks the questions and writes the areas file,
/// which replaces the old one only when it is whole. Leaves the screen cleared.
void runAreaTagger(console::Console& console, const run::RunSettings& settings,
                   const hostfiles::HostMainRecord& host);

}  // namespace tagger
