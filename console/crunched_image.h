// Screen pictures stored as run-length byte streams, drawn in one pass into the screen.
#pragma once

#include <cstdint>
#include <span>

#include "console/cell_buffer.h"

namespace console {

/// Draws the image with its first cell at the destination cell number. Cells the image does
/// not name keep what they held; cells beyond the screen are not written. An image whose
/// bytes end inside a run draws the run's cells that its bytes give, and no more.
void drawCrunchedImage(CellBuffer& screen, std::span<const std::uint8_t> image, int destination);

}  // namespace console
