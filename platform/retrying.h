// System calls that a signal interrupted are made again, unless the signal ends the run.
#pragma once

#include <cerrno>

#include "platform/signal_state.h"

namespace platform {

/// Runs a system call again after a signal, unless that signal was Ctrl-C.
template <typename Call>
auto retrying(Call call) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
    checkBreak();
  }
}

}  // namespace platform
