#include "tools/run_vorn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "tools/board_fixture.h"

namespace fixture {

namespace {

RunResult run(const std::string& program, const std::string& cwd,
              const std::vector<std::string>& args, const std::vector<std::string>& env,
              int delayMs, int signal) {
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
    if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execProgram(program, args, environment);
  }
  int status = 0;
  if (signal != 0) {
    usleep(static_cast<useconds_t>(delayMs) * 1000);
    kill(child, signal);
    int waited = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (++waited > 500) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        break;
      }
      usleep(10000);
    }
  } else {
    while (waitpid(child, &status, 0) < 0) {
    }
  }
  RunResult result;
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

}  // namespace

void execProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(121);
}

RunResult runProgram(const std::string& program, const std::string& cwd,
                     const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return run(program, cwd, args, env, 0, 0);
}

RunResult runProgramInterrupted(const std::string& program, const std::string& cwd,
                                const std::vector<std::string>& args,
                                const std::vector<std::string>& env, int delayMs, int signal) {
  return run(program, cwd, args, env, delayMs, signal);
}

}  // namespace fixture
