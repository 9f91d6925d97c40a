// Runs the vorn program as a sysop would: in a directory, with an environment of its own,
// no keyboard, output captured.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace fixture {

struct RunResult {
  int code = -1;    // exit code; 128 + the signal when a signal ended it
  std::string out;  // standard output
  std::string err;  // standard error
};

/// In a child process: becomes the program, with exactly the environment given, and
/// LC_ALL=C.UTF-8 unless it sets a locale.
[[noreturn]] void execProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::string>& env);

/// env holds NAME=VALUE entries; PATH is passed on, nothing else of the caller's environment.
RunResult runProgram(const std::string& program, const std::string& cwd,
                     const std::vector<std::string>& args, const std::vector<std::string>& env);

/// As runProgram, but sends the signal once ready(pid) says the program has got where the
/// test wants it, looked at every millisecond. A program that ends first is not signalled;
/// one not ready within ten seconds is signalled anyway, and one still running five
/// seconds after the signal is killed (code 128 + 9).
RunResult runProgramInterrupted(const std::string& program, const std::string& cwd,
                                const std::vector<std::string>& args,
                                const std::vector<std::string>& env,
                                const std::function<bool(pid_t)>& ready, int signal);

/// A file of /proc/<pid>/, as far as it can be read: empty once the process is gone, which
/// may happen in the middle of the read.
std::string readProcessFile(pid_t pid, const std::string& name);

/// The process is stopped (Ctrl-Z, SIGTSTP, SIGSTOP), as /proc/<pid>/stat tells.
bool stopped(pid_t pid);

/// A process below pid (a child, a child's child, ...) runs the program of that name, as
/// /proc/<pid>/comm tells: what a run started has got as far as starting it.
bool runsBelow(pid_t pid, const std::string& name);

/// Waits until the state holds, looking every millisecond; false after the timeout.
bool waitUntil(const std::function<bool()>& state, int timeoutMs = 10000);

}  // namespace fixture
