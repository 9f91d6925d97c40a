#include "console/screen_output.h"

namespace console {
namespace {

constexpr std::uint8_t kBell = 7;

}  // namespace

ScreenOutput::ScreenOutput(std::unique_ptr<platform::Terminal> terminal, TextScreen& screen,
                           bool colour, bool eightBit)
    : terminal_(std::move(terminal)), screen_(screen), renderer_(colour, eightBit) {
  size_ = terminal_->size();
  terminal_->startDrawing();
  platform::setSuspendable(this);
}

ScreenOutput::~ScreenOutput() { platform::setSuspendable(nullptr); }

void ScreenOutput::suspend() {
  // The shell says the job stopped on an empty line below the picture, the cursor shown;
  // the run's own cursor is put back for when it goes on.
  Cursor kept = screen_.cursor();
  screen_.moveBelowContent();
  screen_.cursor().visible = true;
  present();
  screen_.cursor() = kept;
  terminal_->suspend();
}

void ScreenOutput::resume() {
  terminal_->resume();
  // What the terminal shows is not known after another program had it: all of it again.
  size_ = terminal_->size();
  renderer_.invalidate();
  present();
}

void ScreenOutput::put(std::uint8_t ch, std::uint8_t attribute) {
  if (ch == kBell) {
    renderer_.ringBell();
  } else {
    screen_.put(ch, attribute);
  }
}

void ScreenOutput::clear(std::uint8_t attribute) { screen_.clear(attribute); }

void ScreenOutput::moveCursor(std::uint8_t column, std::uint8_t row) {
  screen_.moveCursor(column, row);
}

void ScreenOutput::changed() {
  if (throttle_.due(FrameThrottle::Clock::now())) present();
}

void ScreenOutput::finish() {
  platform::setSuspendable(nullptr);
  // The shell's prompt follows on an empty line below the picture, whatever ended the run.
  // The restore shows the cursor, so the last frame puts it there.
  screen_.moveBelowContent();
  screen_.cursor().visible = true;
  present();
  terminal_->restore();
}

void ScreenOutput::present() {
  if (terminal_->takeResize()) {
    size_ = terminal_->size();
    renderer_.invalidate();
  }
  const Cursor& c = screen_.cursor();
  std::string frame =
      renderer_.frame(screen_.cells(), CursorView{c.column, c.row, c.visible}, size_);
  if (!frame.empty()) terminal_->writeAll(frame);
  throttle_.sent(FrameThrottle::Clock::now());
}

}  // namespace console
