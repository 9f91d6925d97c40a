// The files a run makes for its callers (the list, its UTF-8 copy, its web page and its web
// site) take their places together: each is written whole under a temporary name first, and
// only then are they renamed into place, one after another with the signals held off. Runs
// writing into the same directories take turns.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/directory_lock.h"
#include "platform/host_files.h"

namespace run {

/// Waits for and takes the lock of the directory of every output named (host paths; "-" is
/// standard output, which has none): OutputSet::lockedNames, so that a second run's outputs never
/// mix with this one's. After a second of waiting the console says so; under --quiet, where nobody
/// would see it, the run ends after kQuietLockWait as a fatal error instead. Held until the
/// returned locks are dropped.
std::vector<platform::DirectoryLock> lockOutputDirectories(console::Console& console,
                                                           platform::HostFiles& files,
                                                           const std::vector<std::string>& names);

/// One output that is whole under its temporary name.
struct FinishedOutput {
  std::string role;              // "the list", "the UTF-8 copy"
  std::string name;              // as the configuration or the command line names it
  std::function<int()> install;  // 0, or the DOS error number of putting it in place
};

/// Puts each output in its place in the order given (the list last: a run that failed
/// leaves the previous list), with the signals that end a run held off meanwhile, so that a
/// signal finds all of them replaced or none; one already pending replaces none. Returns the names
/// replaced. A failure ends the run as a run-time error whose second line says which were replaced
/// and which not.
std::vector<std::string> installOutputs(platform::HostFiles& files,
                                        const std::vector<FinishedOutput>& outputs);

}  // namespace run
