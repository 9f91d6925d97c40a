#include "base/words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/failing_rows.h"

namespace base {
namespace {

// Every byte beside every other, both ways round, for the bytes the scans look for and the
// edges of a byte: a flag is set exactly where the byte is the one asked for.
TEST(Words, BytesEqualToFlagsExactlyTheEqualBytes) {
  fixture::FailingRows wrong;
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
          if (out[i] != (equal ? 0x80 : 0)) {
            wrong.add("byte " + std::to_string(i) + " of " + std::to_string(a) + "/" +
                      std::to_string(b) + " for " + std::to_string(static_cast<unsigned char>(c)));
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
}

// The walk of words covers every byte of the count once as fresh, never reads past it, and
// stops where its step says.
TEST(Words, AWalkOfWordsCoversEveryByteOnceAsFresh) {
  fixture::FailingRows wrong;
  for (std::size_t count = 8; count <= 40; ++count) {
    std::vector<int> fresh(count, 0);
    bool whole = forEachWordOf(count, [&](std::size_t at, std::uint64_t flags) {
      if (at + 8 > count) wrong.add("a word past " + std::to_string(count));
      unsigned char bytes[8];
      std::memcpy(bytes, &flags, sizeof bytes);
      for (std::size_t i = 0; i < 8 && at + i < count; ++i) fresh[at + i] += bytes[i] == 0x80;
      return true;
    });
    for (std::size_t i = 0; i < count; ++i) {
      if (fresh[i] != 1) wrong.add("byte " + std::to_string(i) + " of " + std::to_string(count));
    }
    int steps = 0;
    bool stopped = !forEachWordOf(count, [&](std::size_t, std::uint64_t) { return ++steps < 2; });
    if (!whole || (count > 8) != stopped || steps != (count > 8 ? 2 : 1)) {
      wrong.add("the stop at " + std::to_string(count));
    }
  }
  EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
}

}  // namespace
}  // namespace base
