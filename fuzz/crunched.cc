// The crunched-image decoder on any bytes, drawn at any cell of the screen buffer.
#include <cstdint>
#include <span>

#include "console/crunched_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  int destination = static_cast<std::int16_t>(data[0] | (data[1] << 8));
  console::CellBuffer screen(25);
  console::drawCrunchedImage(screen, std::span<const std::uint8_t>(data + 2, size - 2),
                             destination);
  return 0;
}
