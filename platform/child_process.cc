#include "platform/child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "platform/break_signal.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/process.h"

extern char** environ;

namespace platform {
namespace {

bool plainShellWord(std::string_view word) {
  for (char c : word) {
    bool plain = base::isAsciiLetter(c) || (c >= '0' && c <= '9') ||
                 std::string_view("_./+-:,@%=").find(c) != std::string_view::npos;
    if (!plain) return false;
  }
  return !word.empty();
}

// The program and then its tail as one word: the interpreter's "/C" switch becomes a POSIX
// shell's "-c".
std::vector<std::string> commandWords(const std::string& program, std::string_view tail) {
  std::vector<std::string> words{program};
  if (tail.size() >= 2 && tail[0] == '/' && base::upperAscii(tail[1]) == 'C' &&
      (tail.size() == 2 || tail[2] == ' ')) {
    words.emplace_back("-c");
    tail.remove_prefix(tail.size() > 2 ? 3 : 2);
  }
  words.emplace_back(tail);
  return words;
}

// The child with outputFd as its standard output and standard error: its process, or 0
// with the DOS error number of the start.
pid_t startChild(const std::string& program, std::vector<std::string> words, int outputFd,
                 int& error) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputFd != STDOUT_FILENO)
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  if (outputFd != STDERR_FILENO)
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
  pid_t child = 0;
  int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  error = failed == 0 ? 0 : dosErrorOf(failed);
  return failed == 0 ? child : 0;
}

// The child's wait status once it has ended. Ctrl-C typed on the terminal reaches the
// child by itself; one sent to this process alone is passed on, so that the run ends
// promptly either way. The run looks at the flag once the child is gone.
int waitForChild(pid_t child) {
  int status = 0;
  bool passedOn = false;
  auto passOnBreak = [&] {
    if (breakPending() && !passedOn) {
      kill(child, pendingSignal());
      passedOn = true;
    }
  };
  // A Ctrl-C that came while the child was being started is acted on now, not when the
  // child has ended by itself.
  passOnBreak();
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) passOnBreak();
  return status;
}

}  // namespace

std::string shellPath(std::string_view hostPath) {
  std::string path(hostPath);
  if (startsWithDrive(hostPath) || hostPath.find('\\') != std::string_view::npos) {
    path = resolveHostPath(hostPath).path;
    if (path.empty()) path = hostPath;  // a drive not mapped: as it stands
  }
  // A name is one word to the shell, whatever it holds: never a command of its own.
  if (plainShellWord(path)) return path;
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ChildResult runChild(std::string_view program, std::string_view tail, int outputFd) {
  ChildResult result;
  if (program.empty()) {
    result.startError = 2;
    return result;
  }
  HostPath resolved = resolveHostPath(program);
  if (resolved.error != 0) {
    result.startError = resolved.error;
    return result;
  }

  int error = 0;
  pid_t child = startChild(resolved.path, commandWords(resolved.path, tail), outputFd, error);
  if (child == 0) {
    result.startError = error;
    return result;
  }
  int status = waitForChild(child);
  // The child may have made, changed or removed files anywhere.
  forgetDirectoryCache();
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : 0;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

}  // namespace platform
