// Runs two programs in turn, A B A B ..., and reports for each the median, least and most
// wall, user and system time, the ratio A/B taken pair by pair, and A's peak memory.
//
//   bench_runner <label> <board directory> <pairs> floor <vorn> <floor>
//       A: vorn on the board, its console on /dev/null; B: the floor program
//   bench_runner <label> <board directory> <pairs> terminal <vorn>
//       A: vorn with its console on a pseudo-terminal (the status screen drawn); B: the same
//       run with the console on /dev/null
//   bench_runner <label> <board directory> <pairs> limit <vorn> <limit>
//       A: vorn on the board; B: the limit program, writing a list of the size vorn's has
//   bench_runner <label> <board directory> <pairs> copies <vorn>
//       A: vorn writing the UTF-8 copy and the web page besides the list; B: the list alone
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
  double wall = 0, user = 0, system = 0;
  long peakKib = 0;
};

struct Program {
  std::vector<std::string> args;
  std::vector<std::string> env;
  bool onTerminal = false;
};

[[noreturn]] void become(const Program& program) {
  std::vector<char*> argv;
  for (const std::string& a : program.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : program.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  execve(argv[0], argv.data(), envp.data());
  std::perror(argv[0]);
  _exit(127);
}

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

Sample runOnce(const Program& program, const std::string& directory) {
  auto started = std::chrono::steady_clock::now();
  pid_t child;
  int master = -1;
  if (program.onTerminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    child = forkpty(&master, nullptr, nullptr, &size);
  } else {
    child = fork();
  }
  if (child < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (!program.onTerminal) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    become(program);
  }
  if (master >= 0) {
    // What the terminal is sent is read as a terminal emulator would, and dropped.
    char buffer[65536];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (master >= 0) close(master);
  Sample sample;
  sample.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  sample.user = seconds(usage.ru_utime);
  sample.system = seconds(usage.ru_stime);
  sample.peakKib = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", program.args[0].c_str(), status);
    std::exit(1);
  }
  return sample;
}

struct Spread {
  double median, least, most;
};

Spread spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

std::string shown(const Spread& s, int decimals) {
  char text[96];
  std::snprintf(text, sizeof text, "%.*f [%.*f-%.*f]", decimals, s.median, decimals, s.least,
                decimals, s.most);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: bench_runner <label> <board> <pairs> floor <vorn> <floor>\n"
                 "       bench_runner <label> <board> <pairs> terminal <vorn>\n"
                 "       bench_runner <label> <board> <pairs> limit <vorn> <limit>\n"
                 "       bench_runner <label> <board> <pairs> copies <vorn>\n");
    return 2;
  }
  // The programs run in the board's directory: their names must not depend on this one.
  for (int i = 2; i < argc; ++i) {
    if (i == 3 || i == 4) continue;
    if (char* real = realpath(argv[i], nullptr)) argv[i] = real;
  }
  std::string label = argv[1];
  std::string board = argv[2];
  int pairs = std::max(1, std::atoi(argv[3]));
  std::string mode = argv[4];
  std::vector<std::string> env{"VORN_DRIVE_C=" + board + "/c", "SOURCE_DATE_EPOCH=857692800",
                               "PATH=/usr/bin:/bin"};
  Program a{{argv[5], "/CC:\\BBS\\VORN.CFG"}, env, false};
  Program b;
  if (mode == "floor" && argc > 6) {
    b = Program{{argv[6], board + "/c", board + "/floor.txt"}, env, false};
  } else if (mode == "limit" && argc > 6) {
    // The limit writes as many bytes as vorn's list holds: vorn runs once first to tell.
    runOnce(a, board);
    struct stat st {};
    if (stat((board + "/c/BBS/ALLFILES.TXT").c_str(), &st) != 0) {
      std::fprintf(stderr, "no list from vorn in %s\n", board.c_str());
      return 1;
    }
    b = Program{
        {argv[6], board + "/c", board + "/limit.txt", std::to_string(st.st_size)}, env, false};
  } else if (mode == "copies") {
    b = a;
    a.args.push_back("--utf8=" + board + "/list.utf8.txt");
    a.args.push_back("--html=" + board + "/list.html");
  } else if (mode == "terminal") {
    a.onTerminal = true;
    a.env.push_back("TERM=xterm-256color");
    b = Program{a.args, env, false};
  } else {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }

  std::vector<double> wallA, wallB, userA, systemA, ratio;
  long peak = 0;
  for (int i = 0; i < pairs; ++i) {
    Sample one = runOnce(a, board);
    Sample two = runOnce(b, board);
    wallA.push_back(one.wall);
    wallB.push_back(two.wall);
    userA.push_back(one.user);
    systemA.push_back(one.system);
    ratio.push_back(one.wall / two.wall);
    peak = std::max(peak, one.peakKib);
  }
  std::printf("| %s | %s | %s | %s | %s | %s | %.1f |\n", label.c_str(),
              shown(spread(wallA), 3).c_str(), shown(spread(wallB), 3).c_str(),
              shown(spread(ratio), 2).c_str(), shown(spread(userA), 3).c_str(),
              shown(spread(systemA), 3).c_str(), static_cast<double>(peak) / 1024.0);
  return 0;
}
