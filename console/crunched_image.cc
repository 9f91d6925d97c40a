/*
 * Unpacks a stream of characters, colour codes and runs into cells from the destination onwards.
 * Codes below 32 steer colour, position and runs; the others are drawn in the attribute in force.
 * Cells outside the buffer are dropped by CellBuffer::put, while the position still advances.
 */
#include "console/crunched_image.h"

#include "console/cell_buffer.h"

namespace console {
namespace {

constexpr std::uint8_t kNewLine = 24;
constexpr std::uint8_t kBlankRun = 25;
constexpr std::uint8_t kCharacterRun = 26;
constexpr std::uint8_t kBlinkToggle = 27;
constexpr std::uint8_t kBlink = 0x80;

}  // namespace

void drawCrunchedImage(CellBuffer& screen, std::span<const std::uint8_t> image, int destination) {
  std::uint8_t attribute = 0;
  int lineStart = destination;
  int cell = destination;
  auto putRun = [&](int count, std::uint8_t character) {
    for (int i = 0; i < count; ++i) screen.put(cell++, Cell{character, attribute});
  };
  std::size_t at = 0;
  while (at < image.size()) {
    std::uint8_t code = image[at++];
    if (code >= 32) {
      screen.put(cell++, Cell{code, attribute});
    } else if (code <= 15) {
      attribute = static_cast<std::uint8_t>((attribute & 0xF0) | code);
    } else if (code <= 23) {
      attribute = static_cast<std::uint8_t>((attribute & 0x8F) | ((code - 16) << 4));
    } else if (code == kNewLine) {
      // Returns to the image's own left edge, not to column 1: from destination 85 the next line
      // starts at 165.
      lineStart += CellBuffer::kColumns;
      cell = lineStart;
    } else if (code == kBlankRun) {
      if (at >= image.size()) return;
      // The count byte is one less than the length, so 0 gives 1 cell and 255 gives 256.
      putRun(image[at++] + 1, ' ');
    } else if (code == kCharacterRun) {
      // This run needs two more bytes, count and character; if the image ends before both, drawing
      // stops.
      if (at + 1 >= image.size()) return;
      int count = image[at++] + 1;
      putRun(count, image[at++]);
    } else if (code == kBlinkToggle) {
      attribute ^= kBlink;
    }
    // 28 to 31 have no effect.
  }
}

}  // namespace console
