/*
 * Holds the one cell buffer shared by the whole process, built on first use with 25 blank rows.
 */
#include "console/cell_buffer.h"

namespace console {

CellBuffer& screenBuffer() {
  static CellBuffer screen;
  return screen;
}

}  // namespace console
