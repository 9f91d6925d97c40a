/*
 * Builds the escape sequences that bring a terminal from what it last showed to the current
 * screen. The renderer remembers the cells, attribute, cursor place and character set it left
 * behind, and sends only what differs, so an unchanged screen and cursor give an empty frame. That
 * memory holds only if each frame is written whole and in order; when it cannot be relied on,
 * startOver clears the terminal and resets it.
 */
#include "console/terminal_renderer.h"

#include <algorithm>

#include "console/glyphs.h"

namespace console {
namespace {

// PC colour numbers in ANSI order: the PC counts blue as 1 and red as 4, ANSI the reverse.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint8_t kBlink = 0x80;

}  // namespace

std::string TerminalRenderer::sgr(std::uint8_t attribute) const {
  // Attribute 0x1F is foreground 15 on background 1: 90 + 7 and 40 + 4, so the result is ESC
  // [0;97;44m. The leading 0 ends any blink or bold left from the attribute before.
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  std::string out = "\x1b[0";
  if (colour_) {
    out += ';';
    out += std::to_string(foreground < 8 ? 30 + kAnsiColour[foreground]
                                         : 90 + kAnsiColour[foreground - 8]);
    out += ';';
    out += std::to_string(40 + kAnsiColour[background]);
  } else if (foreground >= 8) {
    out += ";1";
  }
  if ((attribute & kBlink) != 0) out += ";5";
  out += 'm';
  return out;
}

void TerminalRenderer::putGlyph(std::string& out, std::uint8_t ch) {
  if (!eightBit_) {
    appendGlyph(out, ch);
    return;
  }
  char drawn = lineDrawingOf(ch);
  // The character set is switched only where line drawing starts or stops, so a run of border
  // glyphs costs one switch.
  if ((drawn != 0) != lineDrawing_) {
    out += drawn != 0 ? "\x1b(0" : "\x1b(B";
    lineDrawing_ = drawn != 0;
  }
  out += drawn != 0 ? drawn : nearestAscii(ch);
}

void TerminalRenderer::moveTo(std::string& out, int column, int row) {
  if (column == column_ && row == row_) return;
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
  column_ = column;
  row_ = row;
}

void TerminalRenderer::startOver(const CellBuffer& screen, std::string& out) {
  // SGR 0 first, so that the cleared terminal takes its own colours, not the last ones.
  out += "\x1b[0m\x1b[2J";
  // These values match no real attribute, position or cursor state, so the next use of each is
  // sent in full.
  attribute_ = -1;
  column_ = row_ = 0;
  cursorShown_ = -1;
  shown_.assign(screen.cells().size(), Cell{});
  shownRows_ = screen.rows();
  valid_ = true;
}

void TerminalRenderer::putCells(const CellBuffer& screen, platform::TerminalSize size, bool repaint,
                                std::string& out) {
  int rows = std::min(screen.rows(), size.rows);
  int columns = std::min(CellBuffer::kColumns, size.columns);
  const std::vector<Cell>& cells = screen.cells();
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      std::size_t index = static_cast<std::size_t>((row - 1) * CellBuffer::kColumns + column - 1);
      Cell cell = cells[index];
      // After startOver shown_ holds default cells, so without the repaint test a cell equal to
      // the default would be skipped, though the cleared terminal need not look like it.
      if (!repaint && cell == shown_[index]) continue;
      moveTo(out, column, row);
      if (cell.attribute != attribute_) {
        out += sgr(cell.attribute);
        attribute_ = cell.attribute;
      }
      putGlyph(out, cell.character);
      shown_[index] = cell;
      // At the right edge the terminal's cursor waits to wrap: its place is unknown.
      column_ = column < size.columns ? column + 1 : 0;
    }
  }
}

void TerminalRenderer::putCursor(CursorView cursor, platform::TerminalSize size, std::string& out) {
  if (!cursor.visible) {
    if (cursorShown_ != 0) out += "\x1b[?25l";
    cursorShown_ = 0;
    return;
  }
  // A cursor outside a small window is left where the last output put it.
  if (cursor.row <= size.rows && cursor.column <= size.columns) {
    moveTo(out, cursor.column, cursor.row);
  }
  if (cursorShown_ != 1) out += "\x1b[?25h";
  cursorShown_ = 1;
}

std::string TerminalRenderer::frame(const CellBuffer& screen, CursorView cursor,
                                    platform::TerminalSize size) {
  std::string out;
  bool repaint = !valid_ || shownRows_ != screen.rows();
  if (repaint) startOver(screen, out);
  putCells(screen, size, repaint, out);
  // Each frame leaves the terminal in its own characters, for whatever writes after it.
  if (lineDrawing_) {
    out += "\x1b(B";
    lineDrawing_ = false;
  }
  // Comes after the cells, since drawing them moves the terminal's cursor.
  putCursor(cursor, size, out);
  if (bell_) {
    out += '\a';
    bell_ = false;
  }
  return out;
}

}  // namespace console
