// Shows the cell buffer on a terminal, sending only what differs from what the terminal
// shows already: absolute cursor moves, one complete SGR where the attribute changes,
// every character as its glyph.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/cell_buffer.h"
#include "platform/terminal.h"

namespace console {

struct CursorView {
  int column = 1;
  int row = 1;
  bool visible = true;
};

class TerminalRenderer {
 public:
  /// Without colour (NO_COLOR): no colour SGR; bright foregrounds bold, blink as blink.
  /// eightBit: a terminal whose character set is not UTF-8: boxes from its line-drawing set,
  /// every other glyph as its nearest ASCII, so that no byte of 0x80 to 0x9F (controls there)
  /// is ever sent.
  explicit TerminalRenderer(bool colour, bool eightBit = false)
      : colour_(colour), eightBit_(eightBit) {}

  /// The bytes of one frame; empty when the terminal shows the buffer and cursor already.
  /// Cells beyond the terminal's size are left out, never wrapped.
  std::string frame(const CellBuffer& screen, CursorView cursor, platform::TerminalSize size);
  /// The terminal's contents are unknown (first frame, resize, another program wrote to
  /// it): the next frame clears it and sends every cell.
  void invalidate() { valid_ = false; }
  void ringBell() { bell_ = true; }

  /// The complete SGR sequence for a PC attribute.
  std::string sgr(std::uint8_t attribute) const;

 private:
  /// The terminal cleared, nothing on it known to be shown.
  void startOver(const CellBuffer& screen, std::string& out);
  /// The cells that differ from what the terminal shows, or all of them.
  void putCells(const CellBuffer& screen, platform::TerminalSize size, bool repaint,
                std::string& out);
  void putCursor(CursorView cursor, platform::TerminalSize size, std::string& out);
  void moveTo(std::string& out, int column, int row);

  void putGlyph(std::string& out, std::uint8_t ch);

  bool colour_;
  bool eightBit_;
  bool lineDrawing_ = false;  // the terminal's G0 is its line-drawing set
  bool valid_ = false;
  bool bell_ = false;
  std::vector<Cell> shown_;
  int shownRows_ = 0;
  int attribute_ = -1;  // the attribute the terminal writes in; -1 unknown
  int column_ = 0;      // where the terminal's cursor stands; 0 unknown
  int row_ = 0;
  int cursorShown_ = -1;  // -1 unknown, else 0 hidden, 1 shown
};

}  // namespace console
