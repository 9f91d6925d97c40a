#include "base/ascii.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tools/failing_rows.h"

namespace base {
namespace {

// Every byte beside every other, both ways round: a fold of eight at once must not let one
// byte's sum reach its neighbour.
TEST(Ascii, EightBytesFoldAsEachAlone) {
  fixture::FailingRows wrong;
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
        if (out[i] != static_cast<unsigned char>(lowerAscii(static_cast<char>(bytes[i])))) {
          wrong.add("byte " + std::to_string(i) + " of " + std::to_string(a) + "/" +
                    std::to_string(b));
        }
      }
    }
  }
  EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
  EXPECT_EQ(lowerAscii('@'), '@');
  EXPECT_EQ(lowerAscii('A'), 'a');
  EXPECT_EQ(lowerAscii('Z'), 'z');
  EXPECT_EQ(lowerAscii('['), '[');
  EXPECT_EQ(lowerAscii('\xC1'), '\xC1');  // not an ASCII letter, whatever its low bits say
}

}  // namespace
}  // namespace base
