// The text screen: 80 columns by a number of rows of code page 437 characters and PC
// attributes. Everything that draws writes here; the terminal renderer shows it.
#pragma once

#include <cstdint>
#include <vector>

namespace console {

/// Bits 0-3 foreground, 4-6 background, 7 blink.
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class CellBuffer {
 public:
  static constexpr int kColumns = 80;

  explicit CellBuffer(int rows = 25) { resize(rows); }

  void resize(int rows) {
    rows_ = rows;
    cells_.assign(static_cast<std::size_t>(rows) * kColumns, Cell{});
  }

  int rows() const { return rows_; }
  int size() const { return rows_ * kColumns; }

  /// Cell number (row - 1) * 80 + (column - 1); cells outside the buffer are never written.
  void put(int index, Cell cell) {
    if (index >= 0 && index < size()) cells_[static_cast<std::size_t>(index)] = cell;
  }
  void put(int column, int row, Cell cell) {
    if (column >= 1 && column <= kColumns) put((row - 1) * kColumns + (column - 1), cell);
  }
  /// A cell outside the buffer reads as a blank one.
  Cell at(int column, int row) const {
    if (column < 1 || column > kColumns || row < 1 || row > rows_) return Cell{};
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  }
  const std::vector<Cell>& cells() const { return cells_; }
  std::vector<Cell>& cells() { return cells_; }

 private:
  int rows_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace console
