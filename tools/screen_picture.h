// The screen pictures as the tests keep them: readable text rows with the attribute of every
// cell beneath (console/testdata/*_screen.txt).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/glyphs.h"
#include "tools/board_fixture.h"

namespace fixture {

struct PictureCell {
  bool drawn = false;
  std::uint8_t character = ' ';  // code page 437
  std::uint8_t attribute = 0;
};

/// 25 rows of 80 cells: picture[row - 1][column - 1].
using Picture = std::vector<std::vector<PictureCell>>;

inline std::u32string decodeUtf8(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : (b & (0xFF >> (n + 1)));
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    out += c;
    i += n;
  }
  return out;
}

inline Picture readPicture(const std::string& name) {
  static const std::map<char32_t, std::uint8_t> codes = [] {
    std::map<char32_t, std::uint8_t> m;
    for (int c = 255; c >= 1; --c)
      m[console::glyphOf(static_cast<std::uint8_t>(c))] = static_cast<std::uint8_t>(c);
    return m;
  }();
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
      cell.character = codes.at(glyphs[column]);
      cell.attribute =
          static_cast<std::uint8_t>(std::stoi(std::string{high[column], low[column]}, nullptr, 16));
    }
  }
  return picture;
}

}  // namespace fixture
