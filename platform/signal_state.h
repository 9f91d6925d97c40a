// The one state that signal handlers reach: the signals that end a run, Ctrl-Z and the
// continuing after it, the terminal's resize, and what shows on the terminal, put away and
// brought back, or restored when the process is abandoned. The handlers only note the
// signal, and the run looks at it where it can end, or stop, cleanly.
#pragma once

#include <csignal>

namespace platform {

/// Ctrl-C (Ctrl-Break) was pressed: main() writes ^C and a line end and ends with 255. Every
/// other signal whose default would end the process (TERM, HUP, QUIT, USR1, USR2, ALRM and
/// the rest) ends the run the same way, silently, with 128 + the signal number.
struct BreakRequest {
  int signal = SIGINT;
  int exitCode() const { return signal == SIGINT ? 255 : 128 + signal; }
};

/// Installs the handlers: of every signal that ends a run, of SIGTSTP, SIGCONT and SIGWINCH.
/// They only note the signal: the run looks at it at every console output, every file
/// record and every interrupted system call.
void installBreakHandler();
/// Every flag as before any signal came, nothing put away, nothing pending: for tests, which
/// raise and clear signals in one process.
void resetSignalState();
bool breakPending();

/// The wake-up of every wait: each signal the run handles (SIGCHLD too) leaves a byte to read
/// there, -1 before installBreakHandler(). A wait first drains it, then looks at its flags,
/// then polls it beside what it waits for, so that no signal slips in between unseen.
int signalWakeFd();
void drainSignalWakes();
/// Polls fd (none when -1) and the wake-up for up to timeoutMs (-1: no limit). True when fd
/// is ready; false for a signal, the time out or an interrupted poll.
bool waitForSignalOr(int fd, int timeoutMs);
/// The signal that is pending, 0 when none.
int pendingSignal();
/// Throws BreakRequest when an ending signal came since the last call; stops the process
/// when Ctrl-Z did, and brings the terminal back when the process was continued.
void checkBreak();
/// From now on checkBreak() does nothing on the calling thread: for a worker beside the run,
/// whose signals the run's own thread takes and acts on.
void leaveBreakChecksToOtherThreads();
/// As the handler of that signal would: for a Ctrl-C that reached only the archiver.
void noteSignal(int signal);
/// The terminal was resized (SIGWINCH) since the last call.
bool takeResizeSignal();
/// A signal has ended, or is ending, the run: the last writes to the terminal get a deadline.
bool runEnding();

/// After the clean-up of a run that SIGQUIT ended: the signal again, with its default
/// action, so that a core dump is still made where the sysop wants one. Returns otherwise.
void raiseAgainIfDumpingCore(int exitCode);

/// What the process shows on the terminal, put away before it stops (Ctrl-Z, SIGTSTP) and
/// brought back after SIGCONT.
class Suspendable {
 public:
  virtual ~Suspendable() = default;
  /// The terminal as at the end of a run, for the shell.
  virtual void suspend() = 0;
  /// The terminal modes and mouse reporting as they were, and the whole screen sent again.
  virtual void resume() = 0;
};
/// The one that checkBreak() puts away and brings back; null for none.
void setSuspendable(Suspendable* suspendable);

class Terminal;
/// The terminal abandonProcess() leaves as it was found: set by the console before the
/// terminal is changed in any way, null again when the console lets go of it.
void setAbandonTerminal(Terminal* terminal);
Terminal* abandonTerminal();
/// Ctrl-C typed while the keys come without the terminal's own signals: the break, as
/// SIGINT raises it.
void requestBreak();
/// Ctrl-Z typed while the keys come without the terminal's own signals.
void requestStop();
/// A Ctrl-Z or SIGTSTP waits to be acted on.
bool stopRequested();
/// The stop that is waiting, acted on now whatever else is pending: for a run whose child
/// stopped, which must stop with it before it looks at anything else.
void stopForChild();

/// While one lives, every signal the run handles waits to be delivered: for the few system
/// calls that put a run's outputs in place, which a signal must find all done or none done.
/// It is delivered when the last one ends, and the run then looks at it as at any other.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t kept_;
};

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
