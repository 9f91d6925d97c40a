/*
 * Starts a program in a forked child whose output goes to two files, waits for it to end, and
 * returns what the files hold with a single exit number. Both public run functions share one path:
 * signal 0 picks a plain blocking wait, any other a polled wait that asks the ready callback when
 * to send it. The readers of /proc tell how far a process has got, which is the sort of question
 * such a callback asks.
 */
#include "tools/run_vorn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace fixture {

namespace {

RunResult run(const std::string& program, const std::string& cwd,
              const std::vector<std::string>& args, const std::vector<std::string>& env,
              const std::function<bool(pid_t)>& ready, int signal) {
  // The files are read into the result before this goes out of scope and removes them. The child
  // leaves through exec or _exit, neither of which runs destructors, so the directory stays for
  // the parent.
  TempDir capture;
  std::string outPath = capture / "out";
  std::string errPath = capture / "err";
  std::vector<std::string> environment = env;
  if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);

  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Exit code 120 means the child could not be set up; 121 means execve failed.
    if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execProgram(program, args, environment);
  }
  int status = 0;
  bool ended = false;
  if (signal != 0) {
    waitUntil([&] {
      // This call also reaps the child, so ended must be remembered: the pid may belong to another
      // process afterwards and must not be signalled.
      ended = waitpid(child, &status, WNOHANG) == child;
      return ended || ready(child);
    });
    if (!ended) {
      kill(child, signal);
      if (!waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 5000)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
      }
    }
  } else {
    while (waitpid(child, &status, 0) < 0) {
    }
  }
  RunResult result;
  // A program killed by SIGKILL (9) gives 137.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

}  // namespace

void execProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env) {
  // These pointers borrow the strings' own storage, so the arguments must stay unchanged until
  // execve.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  bool localeGiven = false;
  for (const std::string& e : env) {
    envp.push_back(const_cast<char*>(e.c_str()));
    localeGiven = localeGiven || e.starts_with("LC_ALL=") || e.starts_with("LC_CTYPE=") ||
                  e.starts_with("LANG=");
  }
  // A UTF-8 locale unless the test gives one: the glyphs the tests expect are UTF-8.
  char utf8Locale[] = "LC_ALL=C.UTF-8";  // on the stack: no allocation between fork and exec
  if (!localeGiven) envp.push_back(utf8Locale);
  envp.push_back(nullptr);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(121);
}

RunResult runProgram(const std::string& program, const std::string& cwd,
                     const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return run(program, cwd, args, env, nullptr, 0);
}

RunResult runProgramInterrupted(const std::string& program, const std::string& cwd,
                                const std::vector<std::string>& args,
                                const std::vector<std::string>& env,
                                const std::function<bool(pid_t)>& ready, int signal) {
  return run(program, cwd, args, env, ready, signal);
}

std::string readProcessFile(pid_t pid, const std::string& name) {
  std::string bytes;
  int fd = open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

bool stopped(pid_t pid) {
  std::string stat = readProcessFile(pid, "stat");
  // The name in parentheses may hold a ')' itself, so the last one counts: in "7 (a) b) T 1" the
  // state is two characters after the second.
  std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

bool runsBelow(pid_t pid, const std::string& name) {
  std::vector<pid_t> below{pid};
  // The list grows while it is walked, so that grandchildren are reached too; an index survives
  // the reallocation, an iterator would not.
  for (std::size_t i = 0; i < below.size(); ++i) {
    std::string id = std::to_string(below[i]);
    std::istringstream children(readProcessFile(below[i], "task/" + id + "/children"));
    for (pid_t child; children >> child;) {
      // The kernel ends comm with a newline and cuts the name to 15 characters, so name must be
      // given in that form.
      if (readProcessFile(child, "comm") == name + "\n") return true;
      below.push_back(child);
    }
  }
  return false;
}

bool waitUntil(const std::function<bool()>& state, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The state is looked at before the clock, so even a timeout of 0 gets one look.
  while (!state()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace fixture
