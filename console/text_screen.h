// What the console's characters do to the text screen: written at the cursor inside the
// window, CR LF and BS moving it, the window scrolling up at its bottom.
#pragma once

#include <cstdint>

#include "console/cell_buffer.h"
#include "console/cursor.h"

namespace console {

class TextScreen {
 public:
  /// The terminal's row count, at least 25 (at most 255), becomes the screen's height and
  /// the window's; the cursor stays where it was, inside the new window.
  void setRows(int terminalRows);
  int rows() const { return cells_.rows(); }

  CellBuffer& cells() { return cells_; }
  const CellBuffer& cells() const { return cells_; }
  Cursor& cursor() { return cursor_; }
  const Cursor& cursor() const { return cursor_; }

  /// One character at the cursor in the attribute; CR, LF and BS move the cursor instead.
  void put(std::uint8_t ch, std::uint8_t attribute);
  /// A character cell at the cursor whatever the byte, the cursor moved on.
  void putGlyph(std::uint8_t ch, std::uint8_t attribute);
  /// Blanks the window in the attribute; the cursor goes to its top left.
  void clear(std::uint8_t attribute);
  /// To (column, row) of the window; a place outside the window is ignored.
  void moveCursor(std::uint8_t column, std::uint8_t row);
  void setWindow(const Window& window);
  /// The whole screen's width the window, up to the column given: the cursor stays.
  void narrowTo(int right);
  /// The cursor to column 1 of the first row below everything drawn and below the cursor's
  /// own line, the whole screen the window; at the bottom the screen scrolls up. Where the
  /// shell's prompt belongs at the end of a run.
  void moveBelowContent();

 private:
  void lineFeed(std::uint8_t attribute);
  void scrollWindowUp(std::uint8_t attribute);
  int lastDrawnRow() const;

  CellBuffer cells_;
  Cursor cursor_;
};

}  // namespace console
