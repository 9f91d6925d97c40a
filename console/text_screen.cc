/*
 * Turns each written byte into a cell or a cursor move, inside a window over the cell buffer. put
 * sorts out the control bytes and hands the rest to putGlyph, which wraps at the right edge
 * through lineFeed; lineFeed scrolls the window once the cursor is on its bottom row. Cursor and
 * window hold 1-based places of the whole buffer, and moveCursor alone takes places counted from
 * the window's corner.
 */
#include "console/text_screen.h"

#include <algorithm>

namespace console {
namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kBackspace = 8;

}  // namespace

void TextScreen::setRows(int terminalRows) {
  int rows = std::clamp(terminalRows, 25, 255);
  cells_.resize(rows);
  cursor_.window = Window{1, 1, CellBuffer::kColumns, rows};
  cursor_.column = std::min(cursor_.column, cursor_.window.right);
  cursor_.row = std::min(cursor_.row, cursor_.window.bottom);
}

void TextScreen::put(std::uint8_t ch, std::uint8_t attribute) {
  Cursor& c = cursor_;
  switch (ch) {
    case kCarriageReturn:
      c.column = c.window.left;
      return;
    case kLineFeed:
      lineFeed(attribute);
      return;
    case kBackspace:
      if (c.column > c.window.left) --c.column;
      return;
    default:
      putGlyph(ch, attribute);
  }
}

void TextScreen::putGlyph(std::uint8_t ch, std::uint8_t attribute) {
  Cursor& c = cursor_;
  cells_.put(c.column, c.row, Cell{ch, attribute});
  // The wrap comes at once, not with the next glyph: one written at column 80 of row 25 scrolls a
  // full 80 by 25 window, and that glyph ends up on row 24.
  if (++c.column > c.window.right) {
    c.column = c.window.left;
    lineFeed(attribute);
  }
}

void TextScreen::clear(std::uint8_t attribute) {
  Cursor& c = cursor_;
  for (int row = c.window.top; row <= c.window.bottom; ++row) {
    for (int column = c.window.left; column <= c.window.right; ++column) {
      cells_.put(column, row, Cell{' ', attribute});
    }
  }
  c.column = c.window.left;
  c.row = c.window.top;
}

void TextScreen::moveCursor(std::uint8_t column, std::uint8_t row) {
  Cursor& c = cursor_;
  int atColumn = c.window.left + column - 1;
  int atRow = c.window.top + row - 1;
  if (column < 1 || row < 1 || atColumn > c.window.right || atRow > c.window.bottom) return;
  c.column = atColumn;
  c.row = atRow;
}

void TextScreen::setWindow(const Window& window) {
  cursor_.window = window;
  cursor_.column = window.left;
  cursor_.row = window.top;
}

void TextScreen::narrowTo(int right) {
  cursor_.window = Window{1, 1, right, cells_.rows()};
  cursor_.column = std::min(cursor_.column, right);
}

int TextScreen::lastDrawnRow() const {
  for (int row = cells_.rows(); row >= 1; --row) {
    for (int column = 1; column <= CellBuffer::kColumns; ++column) {
      Cell cell = cells_.at(column, row);
      // A blank counts as drawn when its background is not black: 0x17 gives 0x10, 0x07 gives 0.
      if (cell.character != ' ' || (cell.attribute & 0x70) != 0) return row;
    }
  }
  return 0;
}

void TextScreen::moveBelowContent() {
  // With row 10 the last drawn and the cursor on row 12, this is 12 from column 1 but 13 from any
  // other column.
  int below = std::max(lastDrawnRow() + 1, cursor_.column == 1 ? cursor_.row : cursor_.row + 1);
  cursor_.window = Window{1, 1, CellBuffer::kColumns, cells_.rows()};
  // The window must be the whole screen by now, since the scroll moves only the window's rows.
  for (; below > cells_.rows(); --below) scrollWindowUp(0x07);
  cursor_.column = 1;
  cursor_.row = below;
}

void TextScreen::lineFeed(std::uint8_t attribute) {
  if (cursor_.row < cursor_.window.bottom) {
    ++cursor_.row;
  } else {
    scrollWindowUp(attribute);
  }
}

void TextScreen::scrollWindowUp(std::uint8_t attribute) {
  const Window& w = cursor_.window;
  // Top row first, so that each row is read before it is overwritten.
  for (int row = w.top; row < w.bottom; ++row) {
    for (int column = w.left; column <= w.right; ++column) {
      cells_.put(column, row, cells_.at(column, row + 1));
    }
  }
  for (int column = w.left; column <= w.right; ++column) {
    cells_.put(column, w.bottom, Cell{' ', attribute});
  }
}

}  // namespace console
