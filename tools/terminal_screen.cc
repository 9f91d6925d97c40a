#include "tools/terminal_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "tools/run_vorn.h"

namespace fixture {
namespace {

// ANSI colour index back to the PC's colour number (the two count red and blue the other
// way round).
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Emulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool cursorVisible = true;
  int rows, columns;

  Emulator(int r, int c, bool utf8) : rows(r), columns(c) {
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, utf8 ? 1 : 0);
    screen = vterm_obtain_screen(vt);
    static VTermScreenCallbacks callbacks{};
    callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      if (prop == VTERM_PROP_CURSORVISIBLE)
        static_cast<Emulator*>(user)->cursorVisible = value->boolean;
      return 1;
    };
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }

  void feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

  void read(TerminalRun& run) {
    run.rows.assign(static_cast<std::size_t>(rows),
                    std::vector<ScreenCell>(static_cast<std::size_t>(columns)));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
        ScreenCell& out = run.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        out.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
        out.bold = cell.attrs.bold != 0;
        bool defaultFg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
        bool defaultBg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
        out.defaultColours = defaultFg && defaultBg;
        // Grey on black stands in for default colours and for colours given as RGB. Bold is
        // reported separately and does not brighten fg.
        int fg = 7, bg = 0;
        if (!defaultFg && VTERM_COLOR_IS_INDEXED(&cell.fg)) {
          int idx = cell.fg.indexed.idx;
          // Index 9, bright red, gives 8 + kPcColour[1] = 12. With background index 4 and blink
          // the attribute becomes 12 | 1 << 4 | 0x80 = 0x9C.
          fg = idx < 8 ? kPcColour[idx] : 8 + kPcColour[(idx - 8) & 7];
        }
        // The attribute has three bits for the background, as bit 7 is blink, so a bright
        // background folds onto its dark one: index 12 reads as 4 and gives 1.
        if (!defaultBg && VTERM_COLOR_IS_INDEXED(&cell.bg)) bg = kPcColour[cell.bg.indexed.idx & 7];
        out.attribute = static_cast<std::uint8_t>(fg | (bg << 4) | (cell.attrs.blink ? 0x80 : 0));
      }
    }
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
    run.cursorRow = cursor.row + 1;
    run.cursorColumn = cursor.col + 1;
    run.cursorVisible = cursorVisible;
  }
};

// As a shell with job control starts a job: the program in a process group of its own,
// that group in the terminal's foreground; the shell waits for it to end and ends as it did.
// A stopped program stays stopped until the test continues it.
[[noreturn]] void runUnderJobControl(const std::string& program,
                                     const std::vector<std::string>& args,
                                     const std::vector<std::string>& env, int report) {
  // A background process that calls tcsetpgrp gets SIGTTOU, which would stop it. Both the job and
  // this process may be in the background when they make that call.
  std::signal(SIGTTOU, SIG_IGN);
  pid_t job = fork();
  if (job < 0) _exit(121);
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    // An ignored signal stays ignored across exec, so the default must be back before the program
    // starts.
    std::signal(SIGTTOU, SIG_DFL);
    execProgram(program, args, env);
  }
  // Parent and child both set the group and the foreground, so that it holds whichever of them
  // runs first.
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  if (write(report, &job, sizeof job) != sizeof job) _exit(122);
  close(report);
  int status = 0;
  // Without WUNTRACED a stop does not end this wait, only the job's end does.
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  // A job ended by SIGTERM (15) becomes the ordinary exit code 143, which runOnTerminal passes on
  // unchanged.
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// The window titles in the program's output, and whether the stack of saved titles ends
// where it began with the first title showing again.
void followTitles(TerminalRun& run) {
  const std::string& out = run.output;
  const std::string found = "the shell's title";
  std::vector<std::string> stack;
  std::string now = found;
  for (std::size_t at = 0; (at = out.find('\x1b', at)) != std::string::npos; ++at) {
    std::string_view rest = std::string_view(out).substr(at);
    if (rest.starts_with("\x1b]2;")) {
      std::size_t end = rest.find_first_of("\x07\x1b", 4);
      if (end == std::string_view::npos) break;
      now = std::string(rest.substr(4, end - 4));
      run.titles.push_back(now);
    } else if (rest.starts_with("\x1b[22;0t")) {
      stack.push_back(now);
    } else if (rest.starts_with("\x1b[23;0t") && !stack.empty()) {
      now = stack.back();
      stack.pop_back();
    }
  }
  run.titleRestored = stack.empty() && now == found;
}

}  // namespace

// row must lie between 1 and the number of rows. A row of blanks alone gives an empty string.
std::u32string TerminalRun::text(int row) const {
  std::u32string line;
  for (const ScreenCell& cell : rows[static_cast<std::size_t>(row - 1)]) line += cell.glyph;
  std::size_t end = line.find_last_not_of(U' ');
  return end == std::u32string::npos ? std::u32string() : line.substr(0, end + 1);
}

std::string TerminalRun::line(int row) const { return utf8(text(row)); }

// Searches each row by itself, so a text that wraps onto the next row is not found.
bool TerminalRun::shows(const std::string& wanted) const {
  for (std::size_t row = 1; row <= rows.size(); ++row) {
    if (line(static_cast<int>(row)).find(wanted) != std::string::npos) return true;
  }
  return false;
}

std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes: U+2550 becomes E2 95 90.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TerminalRun runOnTerminal(const std::string& program, const std::string& cwd,
                          const std::vector<std::string>& args, const std::vector<std::string>& env,
                          const TerminalOptions& options) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  struct termios modes {};
  cfmakeraw(&modes);
  modes.c_iflag |= ICRNL;
  modes.c_oflag |= OPOST | ONLCR;
  modes.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ISIG | IEXTEN;  // as a shell leaves it
  modes.c_cc[VINTR] = 3;
  modes.c_cc[VMIN] = 1;

  std::vector<std::string> environment = env;
  if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
  if (!options.term.empty()) environment.push_back("TERM=" + options.term);

  int master = -1;
  int report[2] = {-1, -1};
  if (options.underJobControl && pipe(report) != 0) throw std::runtime_error("pipe failed");
  int slave = -1;
  if (openpty(&master, &slave, nullptr, &modes, &size) != 0)
    throw std::runtime_error("openpty failed");
  // The modes the program finds, read before it runs: a quick program may have changed them
  // by the time the master could read them after the fork.
  struct termios before {};
  tcgetattr(slave, &before);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(master);
    if (login_tty(slave) != 0) _exit(119);
    if (chdir(cwd.c_str()) != 0) _exit(120);
    if (options.underJobControl) runUnderJobControl(program, args, environment, report[1]);
    execProgram(program, args, environment);
  }
  pid_t programPid = child;
  if (options.underJobControl) {
    close(report[1]);
    if (::read(report[0], &programPid, sizeof programPid) != sizeof programPid) programPid = child;
    close(report[0]);
  }
  close(slave);

  Emulator emulator(options.rows, options.columns, options.utf8);
  TerminalRun run;
  run.pid = programPid;
  auto type = [master](std::string keys) {
    std::string_view rest = keys;
    while (!rest.empty()) {
      ssize_t put = write(master, rest.data(), rest.size());
      if (put <= 0) return;
      rest.remove_prefix(static_cast<std::size_t>(put));
    }
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
  int status = 0;
  bool exited = false;
  struct termios after {};
  bool haveAfter = false;
  bool outputEnded = false;
  std::chrono::steady_clock::time_point exitedAt;
  for (;;) {
    struct pollfd wait {
      master, POLLIN, 0
    };
    int ready = poll(&wait, 1, 50);
    if (ready > 0) {
      char buffer[4096];
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got > 0) {
        std::string bytes(buffer, static_cast<std::size_t>(got));
        run.output += bytes;
        emulator.feed(bytes);
        if (options.onOutput) {
          emulator.read(run);
          options.onOutput(run, type);
        }
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      outputEnded = true;  // EIO: every holder of the other side has closed it
    }
    if (ready == 0 && options.whileQuiet) {
      emulator.read(run);
      options.whileQuiet(run, type);
    }
    if (ready == 0 && options.underJobControl && stopped(programPid)) {
      emulator.read(run);
      struct termios now {};
      bool asFound = tcgetattr(master, &now) == 0 && now.c_lflag == before.c_lflag &&
                     now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag;
      if (options.whileStopped) options.whileStopped(run, asFound);
      ++run.stops;
      kill(programPid, SIGCONT);
      continue;
    }
    if (!exited && waitpid(child, &status, outputEnded ? 0 : WNOHANG) == child) {
      exited = true;
      exitedAt = std::chrono::steady_clock::now();
      // The modes as the program left them, read before the terminal goes away.
      haveAfter = tcgetattr(master, &after) == 0;
    }
    // What the program wrote last may still be on its way through the terminal when it has
    // exited: read on until the terminal says every writer is gone or, where something the
    // program left behind still holds it, until nothing has come for a while since.
    if (exited && (outputEnded || (ready == 0 && std::chrono::steady_clock::now() - exitedAt >
                                                     std::chrono::seconds(1)))) {
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
  }
  close(master);
  emulator.read(run);
  followTitles(run);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.modesRestored = haveAfter && before.c_lflag == after.c_lflag &&
                      before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag;
  // The pen after the last byte: what a following program would write in.
  VTermScreenCell probe{};
  emulator.feed("X");
  vterm_screen_get_cell(emulator.screen, VTermPos{run.cursorRow - 1, run.cursorColumn - 1}, &probe);
  run.penReset = VTERM_COLOR_IS_DEFAULT_FG(&probe.fg) && VTERM_COLOR_IS_DEFAULT_BG(&probe.bg) &&
                 probe.attrs.blink == 0 && probe.attrs.bold == 0;
  return run;
}

}  // namespace fixture
