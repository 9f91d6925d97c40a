// The mouse, as the PC's mouse driver gave it: a position in text cells, the buttons held
// and the presses counted. On a terminal a virtual pointer stands for it: the terminal's
// motion reports move it by as many cells as the mouse moved, placeMouse sets it, and each
// notch of the wheel reads as a step of two rows up or down.
#pragma once

#include <cstdint>

#include "console/key_decoder.h"

namespace console {

bool mousePresent();
std::int16_t mouseRowThreshold();
std::int16_t mouseColumnThreshold();

/// mousePresent := detectMouse(); the thresholds 1 with a mouse, else 0.
void initMouse();
/// A mouse can be read: screens are drawn on a terminal whose keys can be read.
bool detectMouse();

struct MouseState {
  std::uint8_t button = 0;  // 0 none, 1 left alone, 2 right alone, 3 both
  std::uint16_t column = 0;
  std::uint16_t row = 0;
};

MouseState readMouse();
void placeMouse(std::uint16_t column, std::uint16_t row);
/// Whether the button (0 left, 1 right) was pressed since the last such question.
bool takeButtonPresses(std::uint16_t button);

/// The terminal reports every motion, button and wheel notch while on (SGR reports).
void setMouseReporting(bool on);
/// A report decoded from the terminal's input.
void noteMouseReport(const MouseReport& report);

}  // namespace console
