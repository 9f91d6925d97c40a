/*
 * Draws text, blank rectangles, frames and vertical lines as characters with colours in a
 * CellBuffer. Every shape ends in writeText, which turns a column and row from 1 into a cell
 * number; putChar is its form for one character. The shapes take their colour from makeAttribute,
 * and the horizontal runs come from repeatChar, so its limit of 80 holds for them too.
 */
#include "console/direct_writer.h"

#include <algorithm>

namespace console {
namespace {

struct FrameChars {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, side;
};

FrameChars frameChars(std::int16_t style) {
  switch (style) {
    case 0:
      return {32, 32, 32, 32, 32, 32};
    case 1:
      return {218, 191, 192, 217, 196, 179};  // ┌┐└┘─│
    case 2:
      return {201, 187, 200, 188, 205, 186};  // ╔╗╚╝═║
    case 3:
      return {214, 183, 211, 189, 196, 186};  // ╓╖╙╜─║
    case 4:
      return {213, 184, 212, 190, 205, 179};  // ╒╕╘╛═│
    default: {
      // Just the low byte of the style is kept: 219 draws with character 219, and -1 with 255.
      auto c = static_cast<std::uint8_t>(style);
      return {c, c, c, c, c, c};
    }
  }
}

// Styles 3 and 4 give the same character as the sides of a frame drawn in that style.
std::uint8_t lineChar(std::uint8_t style) {
  switch (style) {
    case 0:
      return 32;
    case 1:
    case 4:
    case 6:
    case 8:
      return 179;  // │
    case 2:
    case 3:
    case 7:
    case 9:
      return 186;  // ║
    default:
      return style;
  }
}

void putChar(CellBuffer& screen, int column, int row, std::uint8_t attribute,
             std::uint8_t character) {
  writeText(screen, static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row), attribute,
            std::string_view(reinterpret_cast<const char*>(&character), 1));
}

}  // namespace

void writeText(CellBuffer& screen, std::uint8_t column, std::uint8_t row, std::uint8_t attribute,
               std::string_view text) {
  // Column 75 of row 5 is cell 4 * 80 + 74 = 394, so the seventh character lands in cell 400,
  // column 1 of row 6. Row 0 gives a negative number.
  int index = (row - 1) * CellBuffer::kColumns + (column - 1);
  std::size_t count = std::min<std::size_t>(text.size(), 80);
  for (std::size_t i = 0; i < count; ++i) {
    screen.put(index + static_cast<int>(i), Cell{static_cast<std::uint8_t>(text[i]), attribute});
  }
}

std::uint8_t makeAttribute(std::uint8_t foreground, std::uint8_t background) {
  return static_cast<std::uint8_t>((background << 4) | foreground);
}

CountedString<80> repeatChar(std::uint8_t count, std::uint8_t character) {
  char c = static_cast<char>(character);
  if (count > 80) return CountedString<80>(std::string_view(&c, 1));
  return CountedString<80>(std::string(count, c));
}

void clearRegion(CellBuffer& screen, std::int16_t left, std::int16_t top, std::int16_t right,
                 std::int16_t bottom, std::uint8_t foreground, std::uint8_t background) {
  right = std::min<std::int16_t>(right, 80);
  std::uint8_t attribute = makeAttribute(foreground, background);
  // Columns 70 to 80 give 11. With left 10, right 9 gives 0 and writes nothing, while right 8
  // gives -1, which is 255 as a byte, and repeatChar answers that with one blank.
  auto count = static_cast<std::uint8_t>(right - left + 1);
  for (int row = top; row <= bottom; ++row) {
    writeText(screen, static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(row), attribute,
              repeatChar(count, ' '));
  }
}

void drawFrame(CellBuffer& screen, std::int16_t left, std::int16_t top, std::int16_t right,
               std::int16_t bottom, std::uint8_t foreground, std::uint8_t background,
               std::int16_t style) {
  FrameChars c = frameChars(style);
  std::uint8_t attribute = makeAttribute(foreground, background);
  // The cells between the corners: columns 10 and 20 leave 9, and neighbouring columns leave an
  // empty run.
  auto run = repeatChar(static_cast<std::uint8_t>(right - left - 1), c.horizontal);
  putChar(screen, left, top, attribute, c.topLeft);
  writeText(screen, static_cast<std::uint8_t>(left + 1), static_cast<std::uint8_t>(top), attribute,
            run);
  putChar(screen, right, top, attribute, c.topRight);
  // Both corner rows are left out, so the sides never overwrite a corner; a frame two rows high
  // has no sides.
  for (int row = top + 1; row <= bottom - 1; ++row) {
    putChar(screen, left, row, attribute, c.side);
    putChar(screen, right, row, attribute, c.side);
  }
  putChar(screen, left, bottom, attribute, c.bottomLeft);
  writeText(screen, static_cast<std::uint8_t>(left + 1), static_cast<std::uint8_t>(bottom),
            attribute, run);
  putChar(screen, right, bottom, attribute, c.bottomRight);
}

void drawVerticalLine(CellBuffer& screen, std::uint8_t column, std::uint8_t rowA, std::uint8_t rowB,
                      std::uint8_t foreground, std::uint8_t background, std::uint8_t style) {
  std::uint8_t attribute = makeAttribute(foreground, background);
  std::uint8_t character = lineChar(style);
  // The rows may come in either order. The counter is an int because a byte could not pass a last
  // row of 255.
  for (int row = std::min(rowA, rowB); row <= std::max(rowA, rowB); ++row) {
    putChar(screen, column, row, attribute, character);
  }
}

}  // namespace console
