/*
 * Holds the one cursor and the screen height, and fits both to the terminal.
 */
#include "console/cursor.h"

#include <algorithm>

#include "console/cell_buffer.h"

namespace console {
namespace {

std::uint8_t rows = 25;

}  // namespace

Cursor& cursor() {
  static Cursor state;
  return state;
}

std::uint8_t screenRows() { return rows; }

void initCursorPositioning(int terminalRows) {
  // A terminal below 25 rows still gets 25; the cap of 255 fits the byte.
  rows = static_cast<std::uint8_t>(std::clamp(terminalRows, 25, 255));
  screenBuffer().resize(rows);
  Cursor& c = cursor();
  c.window = Window{1, 1, CellBuffer::kColumns, rows};
  c.column = std::min(c.column, c.window.right);
  c.row = std::min(c.row, c.window.bottom);
}

}  // namespace console
