#include "base/ascii.h"

#include <gtest/gtest.h>

#include <cstring>

namespace base {
namespace {

// Every byte beside every other, both ways round: a fold of eight at once must not let one
// byte's sum reach its neighbour.
TEST(Ascii, EightBytesFoldAsEachAlone) {
  int wrong = 0;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      unsigned char bytes[8];
      for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(i % 2 ? a : b);
      std::uint64_t word;
      std::memcpy(&word, bytes, sizeof word);
      std::uint64_t folded = lowerAscii8(word);
      unsigned char out[8];
      std::memcpy(out, &folded, sizeof out);
      for (int i = 0; i < 8; ++i) {
        if (out[i] != static_cast<unsigned char>(lowerAscii(static_cast<char>(bytes[i])))) ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(lowerAscii('@'), '@');
  EXPECT_EQ(lowerAscii('A'), 'a');
  EXPECT_EQ(lowerAscii('Z'), 'z');
  EXPECT_EQ(lowerAscii('['), '[');
  EXPECT_EQ(lowerAscii('\xC1'), '\xC1');  // not an ASCII letter, whatever its low bits say
}

}  // namespace
}  // namespace base
