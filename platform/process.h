// How a run ends. Every orderly end unwinds to main() as one of these exceptions, so that
// open files are flushed by their destructors and the exit handlers run once, in one place.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

namespace platform {

/// The run ends with this exit code (normal end, fatal error, help screen).
struct ProcessEnd {
  int code;
};

/// A failure the run tests itself: main() shows the fatal-error screen with the message and
/// ends with exit code 1.
struct FatalError {
  std::string message;
};

/// An input/output operation that the run does not check itself failed: main() reports
/// the error number on the console and ends with it as the exit code.
struct IoError {
  int code;
};

/// Ctrl-C (Ctrl-Break) was pressed: main() writes ^C and a line end and ends with 255.
/// SIGTERM and SIGHUP end the run the same way, silently, with 128 + the signal number.
struct BreakRequest {
  int signal = SIGINT;
  int exitCode() const { return signal == SIGINT ? 255 : 128 + signal; }
};

/// Opens /dev/null on any of descriptors 0 to 2 that is closed.
void openStandardStreams();

[[noreturn]] void endProcess(int code);
[[noreturn]] void fatalError(std::string_view message);
[[noreturn]] void ioFailure(int code);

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

/// Ends the process at once, without exit handlers and without a message: for the cases in
/// which the program's own state can no longer be trusted. The terminal is still restored.
[[noreturn]] void abandonProcess(int code);

class Terminal;
/// The terminal abandonProcess leaves as it was found: set by the console before the
/// terminal is changed in any way, null again when the console lets go of it.
void setAbandonTerminal(Terminal* terminal);

}  // namespace platform
