// The mouse, as the PC's mouse driver gave it: a position in text cells, the buttons held
// and the presses counted. On a terminal a virtual pointer stands for it: the terminal's
// motion reports move it by as many cells as the mouse moved, placeMouse sets it, and each
// notch of the wheel reads as a step of two rows up or down.
#pragma once

#include <cstdint>
#include <deque>

#include "console/key_decoder.h"

namespace console {

class Console;

struct MouseState {
  std::uint8_t button = 0;  // 0 none, 1 left alone, 2 right alone, 3 both
  std::uint16_t column = 0;
  std::uint16_t row = 0;
};

class Mouse {
 public:
  /// mousePresent := detectMouse(); the thresholds 1 with a mouse, else 0.
  explicit Mouse(Console& console);

  bool mousePresent() const { return present_; }
  std::int16_t mouseRowThreshold() const { return present_ ? 1 : 0; }
  std::int16_t mouseColumnThreshold() const { return present_ ? 1 : 0; }
  /// A mouse can be read: screens are drawn on a terminal whose keys can be read.
  bool detectMouse();

  MouseState readMouse();
  void placeMouse(std::uint16_t column, std::uint16_t row);
  /// Whether the button (0 left, 1 right) was pressed since the last such question.
  bool takeButtonPresses(std::uint16_t button);

  /// The terminal reports every motion, button and wheel notch while on (SGR reports).
  void setMouseReporting(bool on);
  /// A report decoded from the terminal's input.
  void noteMouseReport(const MouseReport& report);

 private:
  Console& console_;
  bool present_ = false;
  int column_ = 40;
  int row_ = 13;
  // The cell of the last report: motion moves the pointer by the difference from it.
  bool haveReference_ = false;
  int lastColumn_ = 0;
  int lastRow_ = 0;
  bool held_[2] = {false, false};
  // A press that came and went between two reads still counts as held once.
  bool seen_[2] = {false, false};
  int presses_[2] = {0, 0};
  std::deque<int> wheel_;  // -1 up, +1 down, one a notch
};

}  // namespace console
