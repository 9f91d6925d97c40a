// Ctrl-C and the signals that end a run as it does: the handler only notes the signal, and
// the run looks at it where it can end cleanly.
#pragma once

#include <csignal>

namespace platform {

/// Ctrl-C (Ctrl-Break) was pressed: main() writes ^C and a line end and ends with 255.
/// SIGTERM and SIGHUP end the run the same way, silently, with 128 + the signal number.
struct BreakRequest {
  int signal = SIGINT;
  int exitCode() const { return signal == SIGINT ? 255 : 128 + signal; }
};

/// Installs the handler of Ctrl-C, SIGTERM and SIGHUP. It only notes the signal: the run
/// looks at it at every console output, every file record and every interrupted system call.
void installBreakHandler();
bool breakPending();
/// The signal that is pending, 0 when none.
int pendingSignal();
/// Throws BreakRequest when Ctrl-C was pressed since the last call.
void checkBreak();
/// For tests: raise (SIGINT) or clear the flag as the signal handler would.
void setBreakPending(bool pending);

/// While one lives, checkBreak() lets a pending signal wait: for the last words of a run
/// that is ending anyway, which a Ctrl-C must not cut off half-way.
class BreakChecksMasked {
 public:
  BreakChecksMasked();
  ~BreakChecksMasked();
  BreakChecksMasked(const BreakChecksMasked&) = delete;
  BreakChecksMasked& operator=(const BreakChecksMasked&) = delete;
};

}  // namespace platform
