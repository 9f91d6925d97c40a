#include "platform/break_signal.h"

#include <csignal>

#include "platform/process.h"

namespace platform {
namespace {

volatile std::sig_atomic_t breakFlag = 0;

// The first signal decides how the run ends; one that follows does not overwrite it.
void onInterrupt(int signal) {
  if (breakFlag == 0) breakFlag = signal;
}

}  // namespace

void installBreakHandler() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a write blocked on a slow pipe must come back with EINTR so that
  // Ctrl-C ends the run promptly instead of at the end of the list.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  // A closed pipe on the list or the console is a failed write, not a silent death; so is
  // a write past the file size limit.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool breakPending() { return breakFlag != 0; }
int pendingSignal() { return breakFlag; }

namespace {

int masking = 0;

}  // namespace

BreakChecksMasked::BreakChecksMasked() { ++masking; }
BreakChecksMasked::~BreakChecksMasked() { --masking; }

void checkBreak() {
  if (breakFlag != 0 && masking == 0) {
    int signal = breakFlag;
    breakFlag = 0;
    throw BreakRequest{signal};
  }
}

void setBreakPending(bool pending) { breakFlag = pending ? SIGINT : 0; }

}  // namespace platform
