// The console's cursor and text window. Coordinates are column and row from 1.
#pragma once

#include <cstdint>

namespace console {

/// The console writes and scrolls inside this rectangle of the screen.
struct Window {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
};

struct Cursor {
  int column = 1;  // on the screen, not in the window
  int row = 1;
  bool visible = true;
  Window window;
};

Cursor& cursor();

/// The number of text rows of the screen, set once at start-up.
std::uint8_t screenRows();
/// The terminal's row count at start-up, at least 25 (at most 255), becomes screenRows: the
/// screen and the console's window take that height.
void initCursorPositioning(int terminalRows);

}  // namespace console
