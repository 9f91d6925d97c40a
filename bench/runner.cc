// Runs vorn and the programs it is measured against in turn, A B A B ... (or A B C A B C
// ...), and prints one table row: the median, least and most of each one's wall time, the
// ratio of vorn's to each other's taken round by round, user and system times, the ratio of
// user times over all rounds (a run's user time is counted in clock ticks, too coarse for a
// ratio per round), and vorn's peak memory.
//
//   bench_runner <label> <board directory> <rounds> limits <vorn> <floor> <limit>
//       vorn on the board, its console on /dev/null; the floor program; the limit program,
//       writing a list of the size vorn's has
//   bench_runner <label> <board directory> <rounds> terminal <vorn>
//       vorn with its console on a pseudo-terminal (the status screen drawn); the same run
//       with the console on /dev/null
//   bench_runner <label> <board directory> <rounds> copies <vorn>
//       vorn writing the UTF-8 copy and the web page besides the list; the list alone
//   bench_runner <label> <board directory> <rounds> site <vorn>
//       vorn writing the web site besides the list, the board as it was for the site before
//       (every page the same as yesterday's); the list alone
//   bench_runner <label> <board directory> <rounds> site-changed <vorn>
//       the same, every file of yesterday's site first made one byte longer, untimed: as if
//       every page had changed since
//   bench_runner <label> <board directory> <rounds> site-first <vorn>
//       the same, yesterday's site removed first, untimed: a first night
//   bench_runner <label> <board directory> <rounds> trick <vorn> <plain vorn>
//       the site where every page changed, written by vorn and by a build of it without one
//       of its speed tricks; trick-copies the same of the UTF-8 copy and the web page, and
//       trick-site-first of the site on a first night
#include <fcntl.h>
#include <ftw.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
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
  std::function<void()> before;  // untimed, before each run
};

// The directory and everything below it removed, as yesterday's site is gone on a first night.
void removeTree(const std::string& directory) {
  nftw(
      directory.c_str(),
      [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

// Every page and script below the directory one byte longer; the marker that makes it a site
// of vorn's stays as vorn wrote it.
void lengthenEveryFile(const std::string& directory) {
  nftw(
      directory.c_str(),
      [](const char* path, const struct stat*, int type, struct FTW* at) {
        if (type != FTW_F || std::string_view(path + at->base) == ".vorn-site") return 0;
        int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
          if (write(fd, "\n", 1) != 1) std::perror(path);
          close(fd);
        }
        return 0;
      },
      16, FTW_PHYS);
}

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
  // What the run before left unwritten is written first, untimed: a program's fsync must not
  // pay for another's data (on ext4 it would, as one journal commit carries both).
  if (program.before) program.before();
  sync();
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

double userRatio(const std::vector<Sample>& a, const std::vector<Sample>& b) {
  double totalA = 0, totalB = 0;
  for (const Sample& one : a) totalA += one.user;
  for (const Sample& one : b) totalB += one.user;
  return totalB > 0 ? totalA / totalB : 0;
}

std::string ratioText(double ratio) {
  if (ratio <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ratio);
  return text;
}

Spread of(const std::vector<Sample>& samples, double Sample::*field) {
  std::vector<double> values;
  for (const Sample& one : samples) values.push_back(one.*field);
  return spread(values);
}

Spread wallRatio(const std::vector<Sample>& a, const std::vector<Sample>& b) {
  std::vector<double> values;
  for (std::size_t i = 0; i < a.size(); ++i) values.push_back(a[i].wall / b[i].wall);
  return spread(values);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: bench_runner <label> <board> <rounds> limits <vorn> <floor> <limit>\n"
                 "       bench_runner <label> <board> <rounds> terminal <vorn>\n"
                 "       bench_runner <label> <board> <rounds> copies <vorn>\n"
                 "       bench_runner <label> <board> <rounds> site <vorn>\n"
                 "       bench_runner <label> <board> <rounds> site-changed <vorn>\n"
                 "       bench_runner <label> <board> <rounds> site-first <vorn>\n"
                 "       bench_runner <label> <board> <rounds> trick|trick-copies|trick-site-first "
                 "<vorn> <plain vorn>\n");
    return 2;
  }
  // The programs run in the board's directory: their names must not depend on this one.
  for (int i = 2; i < argc; ++i) {
    if (i == 3 || i == 4) continue;
    if (char* real = realpath(argv[i], nullptr)) argv[i] = real;
  }
  std::string label = argv[1];
  std::string board = argv[2];
  int rounds = std::max(1, std::atoi(argv[3]));
  std::string mode = argv[4];
  std::vector<std::string> env{"VORN_DRIVE_C=" + board + "/c", "SOURCE_DATE_EPOCH=857692800",
                               "PATH=/usr/bin:/bin"};
  Program vorn{{argv[5], "/CC:\\BBS\\VORN.CFG"}, env, false, {}};
  std::vector<Program> programs;
  if (mode == "limits" && argc > 7) {
    // The limit writes as many bytes as vorn's list holds: vorn runs once first to tell.
    runOnce(vorn, board);
    struct stat st {};
    if (stat((board + "/c/BBS/ALLFILES.TXT").c_str(), &st) != 0) {
      std::fprintf(stderr, "no list from vorn in %s\n", board.c_str());
      return 1;
    }
    programs = {vorn, Program{{argv[6], board + "/c", board + "/floor.txt"}, env, false, {}},
                Program{{argv[7], board + "/c", board + "/limit.txt", std::to_string(st.st_size)},
                        env,
                        false,
                        {}}};
  } else if (mode == "copies") {
    Program all = vorn;
    all.args.push_back("--utf8=" + board + "/list.utf8.txt");
    all.args.push_back("--html=" + board + "/list.html");
    programs = {all, vorn};
  } else if (mode == "site" || mode == "site-changed" || mode == "site-first") {
    Program withSite = vorn;
    withSite.args.push_back("--web=" + board + "/www");
    if (mode == "site-first") withSite.before = [site = board + "/www"] { removeTree(site); };
    if (mode == "site-changed") {
      // A site to replace first, so that the first round too replaces one.
      runOnce(withSite, board);
      withSite.before = [site = board + "/www"] { lengthenEveryFile(site); };
    }
    programs = {withSite, vorn};
  } else if (mode.starts_with("trick") && argc > 6) {
    // The same work by two builds of vorn: a speed trick against its plain form. "trick" is
    // the site with every page changed beside the list, "trick-copies" the UTF-8 copy and
    // the web page, "trick-site-first" the site of a first night.
    Program withTrick = vorn;
    if (mode == "trick-copies") {
      withTrick.args.push_back("--utf8=" + board + "/list.utf8.txt");
      withTrick.args.push_back("--html=" + board + "/list.html");
    } else {
      withTrick.args.push_back("--web=" + board + "/www");
    }
    if (mode == "trick") {
      runOnce(withTrick, board);
      withTrick.before = [site = board + "/www"] { lengthenEveryFile(site); };
    } else if (mode == "trick-site-first") {
      withTrick.before = [site = board + "/www"] { removeTree(site); };
    }
    Program plain = withTrick;
    plain.args[0] = argv[6];
    programs = {withTrick, plain};
  } else if (mode == "terminal") {
    Program onTerminal = vorn;
    onTerminal.onTerminal = true;
    onTerminal.env.push_back("TERM=xterm-256color");
    programs = {onTerminal, vorn};
  } else {
    std::fprintf(stderr, "unknown mode %s, or too few programs\n", mode.c_str());
    return 2;
  }

  std::vector<std::vector<Sample>> samples(programs.size());
  for (int i = 0; i < rounds; ++i) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      samples[p].push_back(runOnce(programs[p], board));
    }
  }
  long peak = 0;
  for (const Sample& one : samples[0]) peak = std::max(peak, one.peakKib);
  double peakMib = static_cast<double>(peak) / 1024.0;
  const std::vector<Sample>& a = samples[0];
  if (programs.size() == 3) {
    const std::vector<Sample>& floor = samples[1];
    const std::vector<Sample>& limit = samples[2];
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %.1f |\n", label.c_str(),
                shown(of(a, &Sample::wall), 3).c_str(), shown(of(floor, &Sample::wall), 3).c_str(),
                shown(of(limit, &Sample::wall), 3).c_str(), shown(wallRatio(a, floor), 2).c_str(),
                shown(wallRatio(a, limit), 2).c_str(), shown(of(a, &Sample::user), 3).c_str(),
                shown(of(limit, &Sample::user), 3).c_str(), ratioText(userRatio(a, limit)).c_str(),
                shown(of(a, &Sample::system), 3).c_str(),
                shown(of(limit, &Sample::system), 3).c_str(), peakMib);
  } else {
    const std::vector<Sample>& b = samples[1];
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %.1f |\n", label.c_str(),
                shown(of(a, &Sample::wall), 3).c_str(), shown(of(b, &Sample::wall), 3).c_str(),
                shown(wallRatio(a, b), 2).c_str(), shown(of(a, &Sample::user), 3).c_str(),
                ratioText(userRatio(a, b)).c_str(), shown(of(a, &Sample::system), 3).c_str(),
                peakMib);
  }
  return 0;
}
