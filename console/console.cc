#include "console/console.h"

#include <unistd.h>

#include "base/whole_number.h"
#include "console/cell_buffer.h"
#include "console/cursor.h"
#include "console/direct_writer.h"
#include "console/frame_throttle.h"
#include "console/mouse.h"
#include "console/terminal_renderer.h"
#include "platform/process.h"

namespace console {
namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBlink = 0x80;

struct ConsoleState {
  std::uint8_t attribute = 0x07;
  // Exactly one of the two is set.
  std::unique_ptr<PlainLog> log = std::make_unique<PlainLog>(makeFdSink(STDOUT_FILENO));
  std::unique_ptr<platform::Terminal> terminal;
  std::unique_ptr<TerminalRenderer> renderer;
  platform::TerminalSize size;
  FrameThrottle throttle;
  bool dirty = false;
};

ConsoleState& state() {
  static ConsoleState console;
  return console;
}

void present() {
  ConsoleState& console = state();
  if (!console.terminal) return;
  if (console.terminal->takeResize()) {
    console.size = console.terminal->size();
    console.renderer->invalidate();
  }
  const Cursor& c = cursor();
  std::string frame =
      console.renderer->frame(screenBuffer(), CursorView{c.column, c.row, c.visible}, console.size);
  if (!frame.empty()) console.terminal->writeAll(frame);
  console.throttle.sent(FrameThrottle::Clock::now());
  console.dirty = false;
}

// Called after every console operation: the terminal sees the change at once, or with the
// next frame when frames came too fast.
void presentSoon() {
  ConsoleState& console = state();
  if (!console.terminal) return;
  console.dirty = true;
  if (console.throttle.due(FrameThrottle::Clock::now())) present();
}

void scrollWindowUp(const Window& w, std::uint8_t attribute) {
  CellBuffer& screen = screenBuffer();
  for (int row = w.top; row < w.bottom; ++row) {
    for (int column = w.left; column <= w.right; ++column) {
      screen.put(column, row, screen.at(column, row + 1));
    }
  }
  for (int column = w.left; column <= w.right; ++column) {
    screen.put(column, w.bottom, Cell{' ', attribute});
  }
}

void lineFeed(Cursor& c, std::uint8_t attribute) {
  if (c.row < c.window.bottom) {
    ++c.row;
  } else {
    scrollWindowUp(c.window, attribute);
  }
}

void putOnScreen(std::uint8_t ch, std::uint8_t attribute) {
  Cursor& c = cursor();
  switch (ch) {
    case kCarriageReturn:
      c.column = c.window.left;
      return;
    case kLineFeed:
      lineFeed(c, attribute);
      return;
    case kBackspace:
      if (c.column > c.window.left) --c.column;
      return;
    case kBell:
      state().renderer->ringBell();
      return;
    default:
      screenBuffer().put(c.column, c.row, Cell{ch, attribute});
      if (++c.column > c.window.right) {
        c.column = c.window.left;
        lineFeed(c, attribute);
      }
  }
}

void putChar(std::uint8_t ch) {
  platform::checkBreak();
  ConsoleState& console = state();
  if (console.terminal) {
    putOnScreen(ch, console.attribute);
  } else {
    console.log->put(ch);
  }
}

void finishCurrent() {
  ConsoleState& console = state();
  if (console.terminal) {
    present();
    console.terminal->restore();
  } else {
    console.log->startLine();
    console.log->flush();
  }
}

void restoreForAbandon() {
  if (state().terminal) state().terminal->restore();
}

}  // namespace

void startOn(int fd) {
  std::unique_ptr<platform::Terminal> terminal = platform::openTerminal(fd, STDIN_FILENO);
  if (terminal) {
    startScreen(std::move(terminal));
  } else {
    startPlain(makeFdSink(fd));
  }
}

void startScreen(std::unique_ptr<platform::Terminal> terminal) {
  finishCurrent();
  ConsoleState& console = state();
  // The restore is known before the terminal is changed in any way.
  platform::setTerminalRestore(restoreForAbandon);
  console.log.reset();
  console.terminal = std::move(terminal);
  console.size = console.terminal->size();
  initScreenWriter();
  if (!console.renderer) initCursorPositioning(console.size.rows);
  console.renderer = std::make_unique<TerminalRenderer>(colourDisplay());
  console.throttle = FrameThrottle{};
  initMouse();
}

void startPlain(std::unique_ptr<ByteSink> sink) {
  finishCurrent();
  ConsoleState& console = state();
  console.terminal.reset();
  console.renderer.reset();
  console.log = std::make_unique<PlainLog>(std::move(sink));
  initMouse();
}

bool screensDrawn() { return state().terminal != nullptr; }
platform::Terminal* terminal() { return state().terminal.get(); }

std::uint8_t currentAttribute() { return state().attribute; }
void setAttribute(std::uint8_t attribute) { state().attribute = attribute; }

void setForeground(std::uint8_t colour) {
  if ((colour & 0xF0) != 0) colour = static_cast<std::uint8_t>((colour & 0x0F) | kBlink);
  ConsoleState& console = state();
  console.attribute = static_cast<std::uint8_t>((console.attribute & 0x70) | colour);
}

void setBackground(std::uint8_t colour) {
  ConsoleState& console = state();
  console.attribute =
      static_cast<std::uint8_t>((console.attribute & 0x8F) | ((colour & 0x07) << 4));
}

void pipeWrite(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    if (text[position] == '|') {
      base::WholeNumber code = base::toWholeNumber(text.substr(position + 1, 2));
      if (code.ok && code.value >= 0 && code.value <= 15) {
        setForeground(static_cast<std::uint8_t>(code.value));
      } else if (code.ok && code.value >= 16 && code.value <= 23) {
        setBackground(static_cast<std::uint8_t>(code.value - 16));
      }
      position += 3;
    } else {
      putChar(static_cast<std::uint8_t>(text[position]));
      ++position;
    }
  }
  presentSoon();
}

void writeString(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
  presentSoon();
}

void writeLineEnd() {
  putChar(kCarriageReturn);
  putChar(kLineFeed);
  presentSoon();
}

void clearScreen() {
  ConsoleState& console = state();
  if (!console.terminal) {
    console.log->startLine();
    return;
  }
  Cursor& c = cursor();
  for (int row = c.window.top; row <= c.window.bottom; ++row) {
    for (int column = c.window.left; column <= c.window.right; ++column) {
      screenBuffer().put(column, row, Cell{' ', console.attribute});
    }
  }
  c.column = c.window.left;
  c.row = c.window.top;
  presentSoon();
}

void moveCursor(std::uint8_t column, std::uint8_t row) {
  ConsoleState& console = state();
  if (!console.terminal) {
    console.log->startLine();
    return;
  }
  Cursor& c = cursor();
  int atColumn = c.window.left + column - 1;
  int atRow = c.window.top + row - 1;
  if (column < 1 || row < 1 || atColumn > c.window.right || atRow > c.window.bottom) return;
  c.column = atColumn;
  c.row = atRow;
  presentSoon();
}

void setCursorVisible(bool visible) {
  cursor().visible = visible;
  presentSoon();
}

void setWindow(int left, int top, int right, int bottom) {
  Cursor& c = cursor();
  c.window = Window{left, top, right, bottom};
  c.column = left;
  c.row = top;
}

void flush() {
  ConsoleState& console = state();
  if (console.terminal) {
    present();
  } else {
    console.log->flush();
  }
}

void terminalTouched() {
  if (state().renderer) state().renderer->invalidate();
}

void finish() { finishCurrent(); }

}  // namespace console
