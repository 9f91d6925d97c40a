#include "console/mouse.h"

#include <deque>

#include "console/console.h"

namespace console {
namespace {

constexpr int kMotion = 32;
constexpr int kWheel = 64;

struct Mouse {
  bool present = false;
  int column = 40;
  int row = 13;
  // The cell of the last report: motion moves the pointer by the difference from it.
  bool haveReference = false;
  int lastColumn = 0;
  int lastRow = 0;
  bool held[2] = {false, false};
  // A press that came and went between two reads still counts as held once.
  bool seen[2] = {false, false};
  int presses[2] = {0, 0};
  std::deque<int> wheel;  // -1 up, +1 down, one a notch
};

Mouse& mouse() {
  static Mouse state;
  return state;
}

}  // namespace

bool mousePresent() { return mouse().present; }
std::int16_t mouseRowThreshold() { return mouse().present ? 1 : 0; }
std::int16_t mouseColumnThreshold() { return mouse().present ? 1 : 0; }

void initMouse() {
  mouse() = Mouse{};
  mouse().present = detectMouse();
}

bool detectMouse() {
  platform::Terminal* t = terminal();
  return t != nullptr && t->inputIsTerminal();
}

MouseState readMouse() {
  Mouse& m = mouse();
  bool left = m.held[0] || m.seen[0];
  bool right = m.held[1] || m.seen[1];
  m.seen[0] = m.seen[1] = false;
  MouseState state;
  state.button = left && right ? 3 : left ? 1 : right ? 2 : 0;
  int row = m.row;
  if (!m.wheel.empty()) {
    row += 2 * m.wheel.front();
    m.wheel.pop_front();
  }
  state.column = static_cast<std::uint16_t>(m.column < 1 ? 1 : m.column);
  state.row = static_cast<std::uint16_t>(row < 1 ? 1 : row);
  return state;
}

void placeMouse(std::uint16_t column, std::uint16_t row) {
  mouse().column = column;
  mouse().row = row;
}

bool takeButtonPresses(std::uint16_t button) {
  Mouse& m = mouse();
  if (button > 1) return false;
  bool any = m.presses[button] > 0;
  m.presses[button] = 0;
  return any;
}

void setMouseReporting(bool on) {
  platform::Terminal* t = terminal();
  if (t == nullptr) return;
  t->writeAll(on ? "\x1b[?1003h\x1b[?1006h" : "\x1b[?1006l\x1b[?1003l");
  mouse().haveReference = false;
}

void noteMouseReport(const MouseReport& report) {
  Mouse& m = mouse();
  if ((report.buttons & kWheel) != 0) {
    if ((report.buttons & kMotion) == 0 && !report.release) {
      m.wheel.push_back((report.buttons & 1) == 0 ? -1 : 1);
    }
    return;
  }
  if (m.haveReference) {
    m.column += report.column - m.lastColumn;
    m.row += report.row - m.lastRow;
  }
  m.haveReference = true;
  m.lastColumn = report.column;
  m.lastRow = report.row;
  if ((report.buttons & kMotion) != 0) return;
  int button = report.buttons & 3;
  int index = button == 0 ? 0 : button == 2 ? 1 : -1;  // the middle button is not used
  if (index < 0) return;
  if (report.release) {
    m.held[index] = false;
  } else {
    m.held[index] = true;
    m.seen[index] = true;
    ++m.presses[index];
  }
}

}  // namespace console
