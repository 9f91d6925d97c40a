// Eight bytes at a step, for the scans made once per file of a board: a word loaded from
// any place, its first bytes kept, the bytes of it that equal a given one flagged, the one
// walk of words over a text that the scans share, and the search for a first byte wanted.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace base {

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

/// The eight bytes at at, in memory order.
inline std::uint64_t loadWord(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

/// The first count (below 8) bytes of a word as memory holds them, the others zero.
constexpr std::uint64_t firstBytes(std::uint64_t word, std::size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    return word & ((std::uint64_t{1} << (8 * count)) - 1);
  } else {
    return word & ~(~std::uint64_t{0} >> (8 * count));
  }
}

/// The high bit of each byte of word that equals c, and of no other: no sum carries from
/// one byte into the next, so that the flags may be masked or counted freely.
constexpr std::uint64_t bytesEqualTo(std::uint64_t word, char c) {
  std::uint64_t x = word ^ (kEveryByte * static_cast<unsigned char>(c));
  // A byte's high bit in low: its low seven bits are not all zero.
  std::uint64_t low = (x & ~kHighBits) + ~kHighBits;
  return ~(low | x | ~kHighBits);
}

/// The words that cover count bytes (8 or more), eight at a step: step(at, fresh) for each
/// whole word from the start, then, when count is no multiple of eight, for the word that
/// ends where the bytes end, which overlaps the one before it. fresh has the high bit of each
/// byte of the word that no word before covered. Stops when step says so: false then. No
/// word reaches past the count.
template <typename Step>
bool forEachWordOf(std::size_t count, Step step) {
  std::size_t at = 0;
  for (; at + 8 <= count; at += 8) {
    if (!step(at, kHighBits)) return false;
  }
  if (at == count) return true;
  std::size_t last = count - 8;
  if constexpr (std::endian::native == std::endian::little) {
    return step(last, kHighBits & (~std::uint64_t{0} << (8 * (at - last))));
  } else {
    return step(last, kHighBits & (~std::uint64_t{0} >> (8 * (at - last))));
  }
}

/// Where the first byte of text from from on lies that wanted takes (text.size() when there
/// is none): eight bytes at a step, wantedIn giving the high bit of each byte of a word that
/// wanted would take. For scanning texts of the board whose bytes are mostly passed over.
template <typename WantedIn, typename Wanted>
std::size_t firstWanted(std::string_view text, std::size_t from, WantedIn wantedIn, Wanted wanted) {
  std::string_view rest = text.substr(std::min(from, text.size()));
  if (std::endian::native == std::endian::little && rest.size() >= 8) {
    std::size_t first = text.size();
    forEachWordOf(rest.size(), [&](std::size_t at, std::uint64_t fresh) {
      std::uint64_t found = wantedIn(loadWord(rest.data() + at)) & fresh;
      if (found == 0) return true;
      first = from + at + static_cast<std::size_t>(std::countr_zero(found) / 8);
      return false;
    });
    return first;
  }
  std::size_t at = from;
  while (at < text.size() && !wanted(text[at])) ++at;
  return at;
}

}  // namespace base
