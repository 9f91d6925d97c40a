// What the steps after the outputs are in place (the archiver, the .DIR's entry) need, as far
// as it can be known before: a failure found here leaves last night's outputs where they
// are, where the same failure found by the step itself would come after them.
#pragma once

#include <functional>
#include <vector>

#include "base/run_settings.h"
#include "hostfiles/host_main_record.h"
#include "platform/host_files.h"

namespace run {

/// Each check ends the run as the step would have ended it (a fatal error, or a run-time
/// error with its number): the archiver's line holds no NUL, which would end the command
/// short; the archive's directory takes files; the .DIR to update may be written, holds
/// whole records and has room for its .BKP beside it. The run calls them in turn, --check
/// each as a problem of its own.
std::vector<std::function<void()>> postStepChecks(platform::HostFiles& files,
                                                  const RunSettings& settings,
                                                  const hostfiles::HostMainRecord& host);

}  // namespace run
