#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/terminal.h"

namespace platform {
namespace {

volatile std::sig_atomic_t breakFlag = 0;

Terminal* abandonTerminal = nullptr;

// The first signal decides how the run ends; one that follows does not overwrite it.
void onInterrupt(int signal) {
  if (breakFlag == 0) breakFlag = signal;
}

}  // namespace

void openStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

void endProcess(int code) { throw ProcessEnd{code}; }

void fatalError(std::string_view message) { throw FatalError{std::string(message)}; }

void ioFailure(int code) { throw IoError{code}; }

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

void abandonProcess(int code) {
  if (abandonTerminal != nullptr) abandonTerminal->restore();
  _exit(code);
}

void setAbandonTerminal(Terminal* terminal) { abandonTerminal = terminal; }

}  // namespace platform
