// ASCII letters only: the board's names and keys fold a to z and nothing else, so that every
// other byte of code page 437 (accented letters among them) stays as it is.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/words.h"

namespace base {

constexpr bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
/// The two texts are one with ASCII letters folded.
inline bool sameFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upperAscii(x) == upperAscii(y);
         });
}

/// lowerAscii of each of the eight bytes of a word at once, for names looked up by the
/// hundred thousand: a byte from 'A' to 'Z' gains 0x20, every other byte stays.
constexpr std::uint64_t lowerAscii8(std::uint64_t word) {
  std::uint64_t low7 = word & ~kHighBits;
  // The high bit of each byte: its low seven bits are at least 'A', and above 'Z'. No sum
  // carries into the next byte.
  std::uint64_t fromA = low7 + kEveryByte * (0x80 - 'A');
  std::uint64_t pastZ = low7 + kEveryByte * (0x80 - 'Z' - 1);
  std::uint64_t upper = (fromA ^ pastZ) & ~word & kHighBits;
  return word | (upper >> 2);
}

}  // namespace base
