#include "platform/child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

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
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 std::string_view("_./+-:,@%=").find(c) != std::string_view::npos;
    if (!plain) return false;
  }
  return !word.empty();
}

}  // namespace

std::string shellPath(std::string_view hostPath) {
  bool hasDrive = hostPath.size() >= 2 && hostPath[1] == ':';
  std::string path(hostPath);
  if (hasDrive || hostPath.find('\\') != std::string_view::npos) {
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

  std::vector<std::string> words{resolved.path};
  std::string_view rest = tail;
  if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c') &&
      (rest.size() == 2 || rest[2] == ' ')) {
    words.emplace_back("-c");
    rest.remove_prefix(rest.size() > 2 ? 3 : 2);
  }
  words.emplace_back(rest);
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
  int error = posix_spawn(&child, resolved.path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    result.startError = dosErrorOf(error);
    return result;
  }

  int status = 0;
  bool passedOn = false;
  // A Ctrl-C that came while the child was being started is acted on now, not when the
  // child has ended by itself.
  if (breakPending()) {
    kill(child, pendingSignal());
    passedOn = true;
  }
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    // Ctrl-C typed on the terminal reaches the child by itself; one sent to this process
    // alone is passed on, so that the run ends promptly either way. The run looks at the
    // flag once the child is gone.
    if (breakPending() && !passedOn) {
      kill(child, pendingSignal());
      passedOn = true;
    }
  }
  // The child may have made, changed or removed files anywhere.
  forgetDirectoryCache();
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : 0;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

}  // namespace platform
