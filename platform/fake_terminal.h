// A terminal for tests: scripted input, recorded output, a size of the test's choosing.
#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "platform/terminal.h"

namespace platform {

class FakeTerminal : public Terminal {
 public:
  struct Log {
    std::string output;
    std::deque<std::string> input;  // each entry arrives as one read
    TerminalSize size{25, 80};
    bool resized = false;
    bool raw = false;
    bool mouse = false;
    bool drawing = false;
    bool inputIsTerminal = true;
    int suspends = 0;
    int resumes = 0;
    int restores = 0;
    int writes = 0;
    std::string title;
  };

  /// The terminal owns its log; the test keeps a share of it to script and read it, which
  /// stays valid when the console that took the terminal is gone.
  FakeTerminal() : log_(std::make_shared<Log>()) {}
  std::shared_ptr<Log> log() const { return log_; }

  bool writeAll(std::string_view bytes) override {
    log_->output.append(bytes);
    ++log_->writes;
    return true;
  }
  TerminalSize size() override { return log_->size; }
  bool takeResize() override { return std::exchange(log_->resized, false); }
  bool inputIsTerminal() override { return log_->inputIsTerminal; }
  void setRawInput(bool on) override { log_->raw = on; }
  /// With the script used up, a wait without limit is the end of input: a test never hangs.
  int read(std::span<char> buffer, int timeoutMs) override {
    if (log_->input.empty()) return timeoutMs < 0 ? -1 : 0;
    std::string& next = log_->input.front();
    std::size_t n = std::min(next.size(), buffer.size());
    std::copy_n(next.begin(), n, buffer.begin());
    next.erase(0, n);
    if (next.empty()) log_->input.pop_front();
    return static_cast<int>(n);
  }
  void setMouseReporting(bool on) override {
    log_->output.append(on ? "\x1b[?1003h\x1b[?1006h" : "\x1b[?1006l\x1b[?1003l");
    log_->mouse = on;
  }
  void setTitle(std::string_view utf8) override { log_->title = utf8; }
  void startDrawing() override { log_->drawing = true; }
  void restore() override {
    log_->raw = false;
    log_->mouse = false;
    log_->drawing = false;
    ++log_->restores;
  }
  void suspend() override { ++log_->suspends; }
  void resume() override { ++log_->resumes; }

 private:
  std::shared_ptr<Log> log_;
};

}  // namespace platform
