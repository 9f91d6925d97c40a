// Little-endian fields and counted strings at fixed offsets of a record's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/counted_string.h"

namespace hostfiles {

using Bytes = std::span<const std::uint8_t>;
using MutableBytes = std::span<std::uint8_t>;

inline std::uint8_t readByte(Bytes b, std::size_t at) { return b[at]; }

inline std::uint16_t readWord(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::int16_t readInt16(Bytes b, std::size_t at) {
  return static_cast<std::int16_t>(readWord(b, at));
}

inline std::int32_t readInt32(Bytes b, std::size_t at) {
  std::uint32_t v = static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                    static_cast<std::uint32_t>(b[at + 2]) << 16 |
                    static_cast<std::uint32_t>(b[at + 3]) << 24;
  return static_cast<std::int32_t>(v);
}

inline void writeByte(MutableBytes b, std::size_t at, std::uint8_t v) { b[at] = v; }

inline void writeWord(MutableBytes b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void writeInt16(MutableBytes b, std::size_t at, std::int16_t v) {
  writeWord(b, at, static_cast<std::uint16_t>(v));
}

inline void writeInt32(MutableBytes b, std::size_t at, std::int32_t v) {
  std::uint32_t u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

/// A counted string of capacity N at offset at: a length byte above N is taken as N.
template <std::size_t N>
CountedString<N> readCounted(Bytes b, std::size_t at) {
  std::size_t length = b[at] < N ? b[at] : N;
  return CountedString<N>(
      std::string_view(reinterpret_cast<const char*>(b.data() + at + 1), length));
}

/// Writes the length byte and the characters; the bytes after the text stay as they are.
template <std::size_t N>
void writeCounted(MutableBytes b, std::size_t at, const CountedString<N>& text) {
  b[at] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) b[at + 1 + i] = static_cast<std::uint8_t>(text[i]);
}

}  // namespace hostfiles
