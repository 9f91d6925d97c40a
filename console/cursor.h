// The console's cursor and text window. Coordinates are column and row from 1.
#pragma once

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

}  // namespace console
