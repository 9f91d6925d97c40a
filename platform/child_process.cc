#include "platform/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/signal_state.h"

extern char** environ;

namespace platform {
namespace {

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

// The terminal this process is in the foreground of, for handing it to the child: -1 when
// there is none (a nightly job, a background run).
int foregroundTerminal() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (isatty(fd) != 0 && tcgetpgrp(fd) == getpgrp()) return fd;
  }
  return -1;
}

// Gives the terminal's foreground to a process group. SIGTTOU would stop this process for
// doing so while in the background, as it is once the child has the terminal.
void giveTerminalTo(int terminal, pid_t group) {
  if (terminal < 0) return;
  sigset_t ttou, kept;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &kept);
  tcsetpgrp(terminal, group);
  sigprocmask(SIG_SETMASK, &kept, nullptr);
}

// The child with outFd and errFd as its standard output and standard error, in a process
// group of its own, so that a signal reaches every process the shell starts for its command: its
// process, or 0 with the DOS error number of the start.
pid_t startChild(const std::string& program, std::vector<std::string> words, int outFd, int errFd,
                 int& error) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd != STDOUT_FILENO) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  if (errFd != STDERR_FILENO) posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  // The child starts with the signals at their defaults and none blocked, whatever this
  // process does with them.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  int failed = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  error = failed == 0 ? 0 : dosErrorOf(failed);
  return failed == 0 ? child : 0;
}

// The child's output, kept in memory while it runs: read whenever there is some, so that a
// chatty child never blocks on a full pipe; only the last kKeptOutput bytes stay.
struct KeptOutput {
  int fd = -1;
  std::string bytes;
  void take() {
    if (fd < 0) return;
    char buffer[8192];
    for (;;) {
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got == 0) {
          close(fd);
          fd = -1;
        }
        return;
      }
      bytes.append(buffer, static_cast<std::size_t>(got));
      if (bytes.size() > kKeptOutput) bytes.erase(0, bytes.size() - kKeptOutput);
    }
  }
};

// A child passed the signal that ends the run is given this long to end by it; then its
// group gets SIGTERM, and after as long again SIGKILL. A shell may catch the first signal
// (one that came as it started) and go on with its command: the run must not wait for that.
constexpr auto kGraceAfterSignal = std::chrono::milliseconds(1000);

// The child's status once it has ended after the signal was passed on, ending it harder
// when it lingers.
int waitForSignalledChild(pid_t child, KeptOutput& kept) {
  auto passed = std::chrono::steady_clock::now();
  int escalations = 0;
  int status = 0;
  for (;;) {
    pid_t waited = waitpid(child, &status, WNOHANG);
    if (waited == child || (waited < 0 && errno != EINTR)) return status;
    if (std::chrono::steady_clock::now() - passed > kGraceAfterSignal * (escalations + 1) &&
        escalations < 2) {
      kill(-child, escalations == 0 ? SIGTERM : SIGKILL);
      kill(-child, SIGCONT);
      ++escalations;
    }
    if (waitForSignalOr(kept.fd, 10)) kept.take();
  }
}

// What the shell started in the background for its command (a "&" job, a daemon of the
// archiver's) has INT and QUIT ignored and outlives the shell: once the shell is gone,
// whatever is left of its group is ended too, harder when it lingers. This process is the
// group's reaper meanwhile (see runChild), so that nothing of it stays behind as a zombie.
void endWhatIsLeftOf(pid_t group) {
  auto started = std::chrono::steady_clock::now();
  int escalations = 0;
  for (;;) {
    int status = 0;
    while (waitpid(-group, &status, WNOHANG) > 0) {
    }
    if (kill(-group, 0) != 0) return;
    if (escalations < 2 &&
        std::chrono::steady_clock::now() - started >= kGraceAfterSignal * escalations) {
      kill(-group, escalations == 0 ? SIGTERM : SIGKILL);
      kill(-group, SIGCONT);
      ++escalations;
    } else if (escalations == 2 &&
               std::chrono::steady_clock::now() - started >= kGraceAfterSignal * 3) {
      return;  // what SIGKILL does not end is not this run's to wait for
    }
    waitForSignalOr(-1, 10);
  }
}

// The signal that ends the run, once one came, passed on to the child's group: true then.
bool passOnBreak(pid_t child) {
  if (!breakPending()) return false;
  kill(-child, pendingSignal());
  kill(-child, SIGCONT);  // a stopped group would not act on it
  return true;
}

enum class ChildState { running, stopped, ended };

ChildState lookAtChild(pid_t child, int& status) {
  pid_t waited = waitpid(child, &status, WUNTRACED | WNOHANG);
  if (waited == 0 || (waited < 0 && errno == EINTR)) return ChildState::running;
  if (waited < 0 || !WIFSTOPPED(status)) return ChildState::ended;
  return ChildState::stopped;
}

// Ctrl-Z sent to this process alone stops the child's group too; or the child stopped
// (Ctrl-Z on its terminal). This process takes the terminal back and stops at once, so that
// the shell sees the job stopped; it does not wait for the child's stop to show: a shell of
// the child's blocked in vfork, whose own child stopped before its exec, never reports one.
// Once continued, the child's group is.
void stopWithChild(pid_t child, int terminal) {
  if (stopRequested()) kill(-child, SIGTSTP);
  giveTerminalTo(terminal, getpgrp());
  requestStop();
  stopForChild();
  giveTerminalTo(terminal, child);
  kill(-child, SIGCONT);
}

// The child's wait status once it has ended. It has the terminal's foreground meanwhile, so
// that the sysop's Ctrl-C and Ctrl-Z reach it (and its questions, if any, the sysop); a
// signal sent to this process alone is passed on to its whole group, so that the run ends
// promptly either way. The run looks at the flag once the child is gone.
int waitForChild(pid_t child, int terminal, KeptOutput& kept) {
  int status = 0;
  giveTerminalTo(terminal, child);
  // A Ctrl-C that came while the child was being started is acted on now, not when the
  // child has ended by itself.
  bool passedOn = passOnBreak(child);
  for (;;) {
    // SIGCHLD wakes the wait as the other signals do: drained before anything is looked at,
    // a signal or a change of the child's from then on ends the poll below.
    drainSignalWakes();
    if (passedOn || passOnBreak(child)) {
      status = waitForSignalledChild(child, kept);
      break;
    }
    ChildState state = stopRequested() ? ChildState::stopped : lookAtChild(child, status);
    if (state == ChildState::ended) break;
    if (state == ChildState::stopped) {
      stopWithChild(child, terminal);
    } else if (waitForSignalOr(kept.fd, -1)) {
      kept.take();
    }
  }
  giveTerminalTo(terminal, getpgrp());
  // Ctrl-C typed on the terminal reached the child's group alone: the run ends as if it
  // had reached this process, as it did when both shared the terminal.
  if (terminal >= 0 && WIFSIGNALED(status) &&
      (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT)) {
    noteSignal(WTERMSIG(status));
  }
  return status;
}

}  // namespace

ChildResult runProgram(const std::string& program, std::string_view tail,
                       const ChildOutput& output) {
  ChildResult result;

  // The shell's orphans become this process's children rather than init's, so that they
  // can be waited for and ended with the shell's group.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  KeptOutput kept;
  int outFd = output.out, errFd = output.err;
  int ends[2] = {-1, -1};
  if (output.keep) {
    if (pipe2(ends, O_CLOEXEC) != 0) {
      result.startError = dosErrorOf(errno);
      return result;
    }
    outFd = errFd = ends[1];
    kept.fd = ends[0];
    fcntl(kept.fd, F_SETFL, O_NONBLOCK);
  }
  int error = 0;
  pid_t child = startChild(program, commandWords(program, tail), outFd, errFd, error);
  if (ends[1] >= 0) close(ends[1]);  // the child's end: the pipe ends when the child's does
  if (child == 0) {
    if (kept.fd >= 0) close(kept.fd);
    result.startError = error;
    return result;
  }
  int status = waitForChild(child, foregroundTerminal(), kept);
  endWhatIsLeftOf(child);
  kept.take();
  if (kept.fd >= 0) close(kept.fd);
  result.output = std::move(kept.bytes);
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : 0;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

}  // namespace platform
