#include "platform/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/signal_state.h"

namespace platform {
namespace {

class PosixTerminal : public Terminal {
 public:
  PosixTerminal(int outFd, int inFd) : out_(outFd), in_(inFd) {
    inputIsTerminal_ = isatty(in_) != 0;
  }

  bool writeAll(std::string_view bytes) override {
    if (gone_) return false;
    // A signal that ends the run interrupts a write the stopped terminal holds; what is left
    // then goes out under the deadline.
    while (!bytes.empty() && !runEnding()) {
      ssize_t put = ::write(out_, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        gone_ = true;
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    if (!bytes.empty()) gone_ = !writeBeforeDeadline(bytes);
    return !gone_;
  }

  TerminalSize size() override {
    struct winsize ws {};
    if (ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {25, 80};
    return {ws.ws_row, ws.ws_col};
  }

  bool takeResize() override { return takeResizeSignal(); }

  bool inputIsTerminal() override { return inputIsTerminal_; }

  void setRawInput(bool on) override {
    if (!inputIsTerminal_) return;
    if (on) {
      if (!saved_) {
        if (tcgetattr(in_, &found_) != 0) return;
        saved_ = true;
      }
      struct termios raw = found_;
      // Keys one at a time, unechoed; Ctrl-C arrives as byte 3 so that the run decides
      // how to end, and CR is not turned into LF so that Enter reads as 13.
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
      raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      tcsetattr(in_, TCSANOW, &raw);
      raw_ = true;
    } else if (raw_) {
      tcsetattr(in_, TCSANOW, &found_);
      raw_ = false;
    }
  }

  int read(std::span<char> buffer, int timeoutMs) override {
    // A signal wakes the wait, and the caller looks at its flags again.
    if (!waitForSignalOr(in_, timeoutMs)) return 0;
    ssize_t got = ::read(in_, buffer.data(), buffer.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    return got <= 0 ? -1 : static_cast<int>(got);
  }

  void setMouseReporting(bool on) override {
    writeAll(on ? "\x1b[?1003h\x1b[?1006h" : "\x1b[?1006l\x1b[?1003l");
    mouse_ = on;
  }

  void startDrawing() override {
    if (drawing_ || tcgetattr(out_, &drawingFound_) != 0) return;
    struct termios modes = drawingFound_;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    // The terminal's own echo of a Ctrl-C ("^C") would land wherever the cursor stands, on
    // the progress bar as like as not: the run says ^C itself, on a line of its own.
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    // Nor does a Ctrl-C throw away the output on its way: the kernel empties the queue only
    // after it has sent the signal, and the run's last words and the restore of the
    // terminal, written as soon as the signal is taken, could go with it.
    modes.c_lflag |= NOFLSH;
    tcsetattr(out_, TCSANOW, &modes);
    tcflow(out_, TCOON);  // output that a Ctrl-S had stopped before the run goes on
    drawing_ = true;
  }

  void setTitle(std::string_view utf8) override {
    if (gone_) return;
    std::string bytes;
    if (!titled_) bytes = "\x1b[22;0t";  // the old title onto the stack
    titled_ = true;
    title_ = utf8;
    bytes += "\x1b]2;" + title_ + "\x07";
    writeAll(bytes);
  }

  void restore() override {
    setRawInput(false);
    mouse_ = false;
    if (titled_ && !gone_) writeAll("\x1b[23;0t");  // and back
    titled_ = false;
    // Mouse reporting off, colours reset, cursor shown: whatever the run left switched on.
    static constexpr std::string_view kRestore = "\x1b[?1006l\x1b[?1003l\x1b[0m\x1b[?25h";
    if (!gone_) writeAll(kRestore);
    if (drawing_) {
      tcsetattr(out_, TCSANOW, &drawingFound_);
      drawing_ = false;
    }
  }

  void suspend() override {
    suspended_ = Modes{raw_, mouse_, drawing_, titled_};
    restore();
  }

  void resume() override {
    if (suspended_.drawing) startDrawing();
    if (suspended_.raw) setRawInput(true);
    if (suspended_.mouse) setMouseReporting(true);
    if (suspended_.titled) setTitle(std::string(title_));
    suspended_ = Modes{};
  }

 private:
  int out_;
  int in_;
  bool inputIsTerminal_ = false;
  bool gone_ = false;
  bool saved_ = false;
  bool raw_ = false;
  bool mouse_ = false;
  bool drawing_ = false;
  struct termios found_ {};
  struct termios drawingFound_ {};
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline_;  // for the last writes of a signalled run
  bool titled_ = false;                        // the terminal's own title is on its stack
  std::string title_;
  struct Modes {
    bool raw = false;
    bool mouse = false;
    bool drawing = false;
    bool titled = false;
  } suspended_;

  // Once the run is ending by a signal, what is left to write goes out only while the
  // terminal takes it, for half a second at most: a terminal whose output was stopped must
  // not hold the end of the run. Small pieces, each after poll() says there is room, so that
  // no write blocks.
  bool writeBeforeDeadline(std::string_view bytes) {
    if (!deadline_) deadline_ = Clock::now() + std::chrono::milliseconds(500);
    while (!bytes.empty()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - Clock::now());
      if (left.count() <= 0) return false;
      struct pollfd room {
        out_, POLLOUT, 0
      };
      int ready = poll(&room, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (room.revents & POLLOUT) == 0) return false;
      ssize_t put = ::write(out_, bytes.data(), std::min<std::size_t>(bytes.size(), 64));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Terminal> openTerminal(int outFd, int inFd) {
  if (isatty(outFd) == 0) return nullptr;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return nullptr;
  return std::make_unique<PosixTerminal>(outFd, inFd);
}

}  // namespace platform
