#include "platform/process.h"

#include <unistd.h>

#include <csignal>
#include <vector>

namespace platform {
namespace {

volatile std::sig_atomic_t breakFlag = 0;

std::vector<std::function<void()>>& exitHandlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}

void onInterrupt(int) { breakFlag = 1; }

}  // namespace

void endProcess(int code) { throw ProcessEnd{code}; }

void ioFailure(int code) { throw IoError{code}; }

void installBreakHandler() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a write blocked on a slow pipe must come back with EINTR so that
  // Ctrl-C ends the run promptly instead of at the end of the list.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  // A closed pipe on the list or the console is a failed write, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
}

bool breakPending() { return breakFlag != 0; }

void checkBreak() {
  if (breakFlag != 0) {
    breakFlag = 0;
    throw BreakRequest{};
  }
}

void setBreakPending(bool pending) { breakFlag = pending ? 1 : 0; }

void addExitHandler(std::function<void()> handler) { exitHandlers().push_back(std::move(handler)); }

void runExitHandlers() {
  auto& handlers = exitHandlers();
  while (!handlers.empty()) {
    std::function<void()> handler = std::move(handlers.back());
    handlers.pop_back();
    handler();
  }
}

void abandonProcess(int code) { _exit(code); }

}  // namespace platform
