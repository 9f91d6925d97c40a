// The screen pictures as the tests keep them: readable text rows with the attribute of every
// cell beneath (console/testdata/*_screen.txt).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/board_fixture.h"
#include "tools/utf8.h"

namespace fixture {

struct PictureCell {
  bool drawn = false;
  std::uint8_t character = ' ';  // code page 437
  std::uint8_t attribute = 0;
};

/// 25 rows of 80 cells: picture[row - 1][column - 1].
using Picture = std::vector<std::vector<PictureCell>>;

inline Picture readPicture(const std::string& name) {
  std::string text = readFile(std::string(VORN_SOURCE_DIR) + "/console/testdata/" + name + ".txt");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line[0] != '#') lines.push_back(line.substr(3, line.size() - 4));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  Picture picture(25, std::vector<PictureCell>(80));
  for (std::size_t row = 0; row < 25 && row * 3 + 2 < lines.size(); ++row) {
    std::u32string glyphs = decodeUtf8(lines[row * 3]);
    const std::string& high = lines[row * 3 + 1];
    const std::string& low = lines[row * 3 + 2];
    for (std::size_t column = 0; column < 80; ++column) {
      PictureCell& cell = picture[row][column];
      cell.drawn = high[column] != '.';
      if (!cell.drawn) continue;
      cell.character = static_cast<std::uint8_t>(cp437Byte(glyphs[column]));
      cell.attribute =
          static_cast<std::uint8_t>(std::stoi(std::string{high[column], low[column]}, nullptr, 16));
    }
  }
  return picture;
}

/// A cell as a screen under test has it: code page 437 character and PC attribute.
struct SeenCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0;
};

/// Compares rows from..to of the named picture with the cells `seen` gives, cell by cell,
/// and adds a failure for each of the first five that differ. Cells that `ignored` names
/// are passed over, and so are those the picture leaves undrawn unless `untouched` says
/// what such a cell must hold.
inline void expectPicture(const std::string& name, int from, int to,
                          const std::function<SeenCell(int column, int row)>& seen,
                          const std::function<bool(int column, int row)>& ignored = {},
                          std::optional<SeenCell> untouched = std::nullopt) {
  Picture picture = readPicture(name);
  int mismatches = 0;
  for (int row = from; row <= to; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const PictureCell& cell = picture[row - 1][column - 1];
      if ((!cell.drawn && !untouched) || (ignored && ignored(column, row))) continue;
      SeenCell want = cell.drawn ? SeenCell{cell.character, cell.attribute} : *untouched;
      SeenCell got = seen(column, row);
      if ((got.character != want.character || got.attribute != want.attribute) &&
          ++mismatches <= 5) {
        ADD_FAILURE() << name << " row " << row << " column " << column << ": got "
                      << int(got.character) << "/" << std::hex << int(got.attribute) << ", want "
                      << std::dec << int(want.character) << "/" << std::hex << int(want.attribute);
      }
    }
  }
}

}  // namespace fixture
