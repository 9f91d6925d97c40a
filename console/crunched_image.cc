/*
 * Walks the bytes once, carrying the attribute, the next cell and the current line's start from
 * code to code. Bytes from 32 up put one cell; lower ones start a line, put a run or act on the
 * attribute.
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

namespace {

// What a colour code (0 to 15 the foreground, 16 to 23 the background) or the blink toggle
// makes of the attribute before it; the codes of no effect (28 to 31) leave it.
std::uint8_t attributeAfter(std::uint8_t code, std::uint8_t attribute) {
  if (code <= 15) return static_cast<std::uint8_t>((attribute & 0xF0) | code);
  // The mask keeps blink and foreground: code 20 turns 0x8C into 0xCC.
  if (code <= 23) return static_cast<std::uint8_t>((attribute & 0x8F) | ((code - 16) << 4));
  if (code == kBlinkToggle) return static_cast<std::uint8_t>(attribute ^ kBlink);
  return attribute;
}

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
    } else if (code == kNewLine) {
      // Counted from the line's start, not from cell, so the next row begins in the destination's
      // column.
      lineStart += CellBuffer::kColumns;
      cell = lineStart;
    } else if (code == kBlankRun) {
      if (at >= image.size()) return;
      // The byte holds the count less one: 0 puts one blank, 255 puts 256.
      putRun(image[at++] + 1, ' ');
    } else if (code == kCharacterRun) {
      if (at + 1 >= image.size()) return;
      int count = image[at++] + 1;
      // The count is read in a statement before this one because C++ leaves argument evaluation
      // order open.
      putRun(count, image[at++]);
    } else {
      attribute = attributeAfter(code, attribute);
    }
  }
}

}  // namespace console
