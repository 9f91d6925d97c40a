// --check: a dry run that reads everything a run would read, resolves every path and looks
// at everything it would write, without writing anything at all.
#pragma once

#include "console/console.h"
#include "platform/host_files.h"
#include "run/run.h"
#include "run/switches.h"

namespace run {

/// The board checked as a run would use it: one line per problem on the console's error
/// lines, then a summary; 0 when a run would succeed, 1 otherwise. /M is refused: the tagger
/// writes the areas file. Ctrl-C ends it as it ends a run, the console finished.
int checkMain(console::Console& console, platform::HostFiles& files, const Parameters& parameters,
              const ListCopyNames& copies = {});

}  // namespace run
