// The tests keep screens and lists as reviewable UTF-8 text; these turn it back into code
// page 437 bytes.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "console/glyphs.h"

namespace fixture {

/// Well-formed UTF-8, as the tests' own data files hold, into code points.
inline std::u32string decodeUtf8(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : (b & (0xFF >> (n + 1)));
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    out += c;
    i += n;
  }
  return out;
}

/// The code page 437 byte of a glyph; a glyph the code page lacks is a fault of the test data.
inline char cp437Byte(char32_t glyph) {
  auto byte = console::byteOfGlyph(glyph);
  if (!byte) throw std::out_of_range("no code page 437 byte shows as U+" + std::to_string(glyph));
  return static_cast<char>(*byte);
}

}  // namespace fixture
