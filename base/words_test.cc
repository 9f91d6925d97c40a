#include "base/words.h"

#include <gtest/gtest.h>

#include <cstring>

namespace base {
namespace {

// Every byte beside every other, both ways round, for the bytes the scans look for and the
// edges of a byte: a flag is set exactly where the byte is the one asked for.
TEST(Words, BytesEqualToFlagsExactlyTheEqualBytes) {
  int wrong = 0;
  for (char c : {'|', '^', ' ', '\0', '\x7F', '\x80', '\xFF'}) {
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(i % 2 ? a : b);
        std::uint64_t flags = bytesEqualTo(loadWord(reinterpret_cast<const char*>(bytes)), c);
        unsigned char out[8];
        std::memcpy(out, &flags, sizeof out);
        for (int i = 0; i < 8; ++i) {
          bool equal = bytes[i] == static_cast<unsigned char>(c);
          if (out[i] != (equal ? 0x80 : 0)) ++wrong;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace base
