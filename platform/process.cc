/*
 * Keeps descriptors 0 to 2 occupied and ends a run, either by throwing an exception that unwinds
 * the stack or by leaving at once.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signal_state.h"
#include "platform/terminal.h"

namespace platform {

void openStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // open() takes the lowest free number, so with 0 and 2 closed it normally returns each in turn
    // and needs no dup2().
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

void endProcess(int code) { throw ProcessEnd{code}; }

void fatalError(std::string_view message, std::string_view detail) {
  throw FatalError{std::string(message), std::string(detail)};
}

void ioFailure(int code, std::string_view detail) { throw IoError{code, std::string(detail)}; }

void abandonProcess(int code) {
  // _exit() runs no destructors, so the terminal must be restored before it.
  if (Terminal* terminal = abandonTerminal()) terminal->restore();
  _exit(code);
}

}  // namespace platform
