// The console on a terminal: the text screen shown through the renderer, a frame at most
// every FrameThrottle::kGap while the list is compiled.
#pragma once

#include <memory>

#include "console/console_output.h"
#include "console/frame_throttle.h"
#include "console/terminal_renderer.h"
#include "console/text_screen.h"
#include "platform/signal_state.h"

namespace console {

/// On the terminal while it draws, and what Ctrl-Z puts away and SIGCONT brings back.
class ScreenOutput : public ConsoleOutput, public platform::Suspendable {
 public:
  ScreenOutput(std::unique_ptr<platform::Terminal> terminal, TextScreen& screen, bool colour,
               bool eightBit = false);
  ~ScreenOutput() override;
  ScreenOutput(const ScreenOutput&) = delete;
  ScreenOutput& operator=(const ScreenOutput&) = delete;

  platform::Terminal* terminal() override { return terminal_.get(); }
  void put(std::uint8_t ch, std::uint8_t attribute) override;
  void putGlyph(std::uint8_t ch, std::uint8_t attribute) override {
    screen_.putGlyph(ch, attribute);
  }
  void clear(std::uint8_t attribute) override;
  void moveCursor(std::uint8_t column, std::uint8_t row) override;
  void changed() override;
  void flush() override { present(); }
  void touched() override { renderer_.invalidate(); }
  void finish() override;
  void moveBelowDrawing() override { screen_.moveBelowContent(); }
  void suspend() override;
  void resume() override;

 private:
  void present();

  std::unique_ptr<platform::Terminal> terminal_;
  TextScreen& screen_;
  TerminalRenderer renderer_;
  platform::TerminalSize size_;
  FrameThrottle throttle_;
};

}  // namespace console
