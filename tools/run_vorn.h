// Runs the vorn program as a sysop would: in a directory, with an environment of its own,
// no keyboard, output captured.
#pragma once

#include <string>
#include <vector>

namespace fixture {

struct RunResult {
  int code = -1;    // exit code; 128 + the signal when a signal ended it
  std::string out;  // standard output
  std::string err;  // standard error
};

/// In a child process: becomes the program, with exactly the environment given.
[[noreturn]] void execProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::string>& env);

/// env holds NAME=VALUE entries; PATH is passed on, nothing else of the caller's environment.
RunResult runProgram(const std::string& program, const std::string& cwd,
                     const std::vector<std::string>& args, const std::vector<std::string>& env);

}  // namespace fixture

namespace fixture {

/// As runProgram, but sends the signal once the program has run for delayMs; a program
/// still running five seconds later is killed (code 128 + 9).
RunResult runProgramInterrupted(const std::string& program, const std::string& cwd,
                                const std::vector<std::string>& args,
                                const std::vector<std::string>& env, int delayMs, int signal);

}  // namespace fixture
