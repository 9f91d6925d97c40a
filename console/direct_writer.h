// Characters with colour attributes written straight into the text screen: no cursor
// moves, no scrolling. The tag list widget and the frames are drawn with these.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/counted_string.h"
#include "console/cell_buffer.h"

namespace console {

/// The text, cut to 80 characters, into consecutive cells from (column, row); past column 80
/// it goes on in column 1 of the next row. Cells outside the screen are not written.
void writeText(CellBuffer& screen, std::uint8_t column, std::uint8_t row, std::uint8_t attribute,
               std::string_view text);
/// background * 16 + foreground, unmasked: values too large spill into the next bits.
std::uint8_t makeAttribute(std::uint8_t foreground, std::uint8_t background);
/// count copies of the character; a count above 80 gives one single character.
CountedString<80> repeatChar(std::uint8_t count, std::uint8_t character);
void clearRegion(CellBuffer& screen, std::int16_t left, std::int16_t top, std::int16_t right,
                 std::int16_t bottom, std::uint8_t foreground, std::uint8_t background);
/// The outline only; style 0 blanks, 1 single, 2 double, 3 and 4 mixed, any other value is
/// the character used all round.
void drawFrame(CellBuffer& screen, std::int16_t left, std::int16_t top, std::int16_t right,
               std::int16_t bottom, std::uint8_t foreground, std::uint8_t background,
               std::int16_t style);
void drawVerticalLine(CellBuffer& screen, std::uint8_t column, std::uint8_t rowA, std::uint8_t rowB,
                      std::uint8_t foreground, std::uint8_t background, std::uint8_t style);

}  // namespace console
