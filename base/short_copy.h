// Copies of a few bytes, as a line's pieces and the names looked up are: two loads and two
// stores of a fixed size that may overlap, not a call to memcpy. Nothing outside the source
// is read.
#pragma once

#include <cstddef>
#include <cstring>

namespace base {

template <std::size_t N>
void copyFixed(char* to, const char* from) {
  char word[N];
  std::memcpy(word, from, N);
  std::memcpy(to, word, N);
}

inline void copyShort(char* to, const char* from, std::size_t count) {
  if (count > 32) {
    std::memcpy(to, from, count);
  } else if (count >= 16) {
    copyFixed<16>(to, from);
    copyFixed<16>(to + count - 16, from + count - 16);
  } else if (count >= 8) {
    copyFixed<8>(to, from);
    copyFixed<8>(to + count - 8, from + count - 8);
  } else if (count >= 4) {
    copyFixed<4>(to, from);
    copyFixed<4>(to + count - 4, from + count - 4);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

}  // namespace base
