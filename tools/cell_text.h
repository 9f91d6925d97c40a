// Rows of a cell buffer read back as text, for tests that look at what a screen holds.
#pragma once

#include <string>

#include "console/cell_buffer.h"

namespace fixture {

/// The code page 437 characters of a row from column to column.
inline std::string cellText(const console::CellBuffer& cells, int row, int from = 1, int to = 80) {
  std::string out;
  for (int column = from; column <= to; ++column) {
    out += static_cast<char>(cells.at(column, row).character);
  }
  return out;
}

/// A whole row, trailing blanks cut.
inline std::string rowText(const console::CellBuffer& cells, int row) {
  std::string text = cellText(cells, row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace fixture
