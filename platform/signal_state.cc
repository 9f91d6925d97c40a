#include "platform/signal_state.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {
namespace {

// The one state every signal handler reaches, and what the run's thread keeps of the signals
// beside it. Nothing else of the program's changes once it runs.
struct SignalState {
  // Set by the handlers, read by the run's thread: the signal that ends the run (0 for
  // none), a stop asked for, a continuing after one, a resized terminal.
  volatile std::sig_atomic_t breakFlag = 0;
  volatile std::sig_atomic_t stopFlag = 0;
  volatile std::sig_atomic_t continuedFlag = 0;
  volatile std::sig_atomic_t resizedFlag = 0;
  // Every handler writes a byte here, so that a wait polling it beside what it waits for
  // wakes for a signal that came after its flags were looked at: poll() alone would sleep on.
  int wakeRead = -1;
  int wakeWrite = -1;
  // Counted by every handler before its byte is written: checkBreak(), called at every
  // record, drains the pipe only when a signal came since it last began to, and so costs no
  // system call on a run that no signal reaches. Handlers run on this one thread (the workers
  // beside it block every signal), whole between two of its steps, and each sets its flag
  // first: a byte drained is a flag already set.
  volatile std::sig_atomic_t wakes = 0;
  std::sig_atomic_t wakesDrained = 0;
  // The screen a stop puts away and a continuing brings back; the terminal an abandoned
  // process still leaves as it found it.
  Suspendable* suspendable = nullptr;
  Terminal* abandoned = nullptr;
  // The run is ending (its last words are being said); how deep the masks of break checks are.
  bool ending = false;
  int masking = 0;
  // False on a worker beside the run, which leaves the break to the run's own thread.
  static thread_local bool breakChecksHere;
};

thread_local bool SignalState::breakChecksHere = true;
SignalState state;

// Every signal whose default action ends the process, but for those a fault of the
// program itself raises (SEGV, BUS, FPE, ILL, ABRT, SYS, TRAP): after them nothing of the
// program's state is to be trusted, and the default action is the right end.
bool endsTheRunSignal(int signal) {
  switch (signal) {
    case SIGHUP:
    case SIGINT:
    case SIGQUIT:
    case SIGTERM:
    case SIGUSR1:
    case SIGUSR2:
    case SIGALRM:
    case SIGVTALRM:
    case SIGPROF:
    case SIGIO:
    case SIGPWR:
    case SIGSTKFLT:
    case SIGXCPU:
      return true;
    default:
      return signal >= SIGRTMIN && signal <= SIGRTMAX;
  }
}

void wake() {
  state.wakes = state.wakes + 1;
  if (state.wakeWrite < 0) return;
  int kept = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t put = write(state.wakeWrite, &byte, 1);  // a full pipe is awake already
  errno = kept;
}

// The first signal decides how the run ends; one that follows does not overwrite it.
void onEndingSignal(int signal) {
  if (state.breakFlag == 0) state.breakFlag = signal;
  wake();
}

void onStop(int) {
  state.stopFlag = 1;
  wake();
}
void onContinue(int) {
  state.continuedFlag = 1;
  wake();
}
void onChild(int) { wake(); }
// Only noted: the frame is sent again by the console's next present.
void onResize(int) { state.resizedFlag = 1; }

void openWakePipe() {
  if (state.wakeRead >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  state.wakeRead = ends[0];
  state.wakeWrite = ends[1];
}

void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a write blocked on a slow pipe must come back with EINTR so that
  // Ctrl-C ends the run promptly instead of at the end of the list.
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

// Ctrl-Z: the terminal is put away, the process stops as the default action would stop
// it, and once continued the terminal is brought back.
void stopHere() {
  state.stopFlag = 0;
  if (state.suspendable != nullptr) state.suspendable->suspend();
  std::signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops here until SIGCONT
  handle(SIGTSTP, onStop);
  state.continuedFlag = 1;
}

}  // namespace

void installBreakHandler() {
  openWakePipe();
  for (int signal = 1; signal <= SIGRTMAX; ++signal) {
    if (!endsTheRunSignal(signal)) continue;
    // Under nohup the hang-up stays ignored, as the sysop asked. Other signals a parent
    // left ignored (a shell's background job has INT and QUIT so) end the run all the same.
    struct sigaction found {};
    if (signal == SIGHUP && sigaction(signal, nullptr, &found) == 0 &&
        found.sa_handler == SIG_IGN) {
      continue;
    }
    handle(signal, onEndingSignal);
  }
  handle(SIGTSTP, onStop);
  handle(SIGCONT, onContinue);
  // Only to wake a wait for the archiver; the calls it interrupts go on by themselves.
  struct sigaction child {};
  child.sa_handler = onChild;
  sigemptyset(&child.sa_mask);
  child.sa_flags = SA_RESTART;
  sigaction(SIGCHLD, &child, nullptr);
  struct sigaction resize {};
  resize.sa_handler = onResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
  // A closed pipe on the list or the console is a failed write, not a silent death; so is
  // a write past the file size limit.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

int signalWakeFd() { return state.wakeRead; }

void drainSignalWakes() {
  state.wakesDrained = state.wakes;
  if (state.wakeRead < 0) return;
  char bytes[64];
  while (read(state.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

bool waitForSignalOr(int fd, int timeoutMs) {
  // poll() passes over a descriptor of -1, so either may be missing.
  struct pollfd waits[2] = {{fd, POLLIN, 0}, {state.wakeRead, POLLIN, 0}};
  // Without the handlers nothing would wake a wait for nothing but a signal: it looks again
  // every few milliseconds instead.
  if (fd < 0 && state.wakeRead < 0 && timeoutMs < 0) timeoutMs = 10;
  int ready = poll(waits, 2, timeoutMs);
  return ready > 0 && (waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool breakPending() { return state.breakFlag != 0; }
bool runEnding() { return state.ending || state.breakFlag != 0; }
int pendingSignal() { return state.breakFlag; }

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal = 1; signal <= SIGRTMAX; ++signal) {
    if (endsTheRunSignal(signal)) sigaddset(&held, signal);
  }
  sigaddset(&held, SIGTSTP);
  sigprocmask(SIG_BLOCK, &held, &kept_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &kept_, nullptr); }

BreakChecksMasked::BreakChecksMasked() { ++state.masking; }
BreakChecksMasked::~BreakChecksMasked() { --state.masking; }

void leaveBreakChecksToOtherThreads() { SignalState::breakChecksHere = false; }

void checkBreak() {
  if (!SignalState::breakChecksHere || state.masking != 0) return;
  // Before the flags: a signal from now on wakes the next wait.
  if (state.wakes != state.wakesDrained) drainSignalWakes();
  if (state.breakFlag != 0) {
    int signal = state.breakFlag;
    state.breakFlag = 0;
    state.ending = true;
    throw BreakRequest{signal};
  }
  if (state.stopFlag != 0) stopHere();
  if (state.continuedFlag != 0) {
    state.continuedFlag = 0;
    if (state.suspendable != nullptr) state.suspendable->resume();
  }
}

void resetSignalState() {
  state.breakFlag = 0;
  state.stopFlag = 0;
  state.continuedFlag = 0;
  state.resizedFlag = 0;
  state.ending = false;
  drainSignalWakes();
}

bool takeResizeSignal() {
  if (state.resizedFlag == 0) return false;
  state.resizedFlag = 0;
  return true;
}

void noteSignal(int signal) { onEndingSignal(signal); }

void requestBreak() { onEndingSignal(SIGINT); }

void requestStop() {
  state.stopFlag = 1;
  wake();
}
bool stopRequested() { return state.stopFlag != 0; }

void stopForChild() {
  if (state.stopFlag == 0) return;
  stopHere();
  state.continuedFlag = 0;
  if (state.suspendable != nullptr) state.suspendable->resume();
}

void setSuspendable(Suspendable* target) { state.suspendable = target; }

void setAbandonTerminal(Terminal* terminal) { state.abandoned = terminal; }
Terminal* abandonTerminal() { return state.abandoned; }

void raiseAgainIfDumpingCore(int exitCode) {
  if (exitCode != 128 + SIGQUIT) return;
  std::signal(SIGQUIT, SIG_DFL);
  raise(SIGQUIT);
}

}  // namespace platform
