#include "base/short_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

// Every count up to past the longest short move: the bytes copied exactly, none beside them
// touched.
TEST(ShortCopy, CopiesExactlyTheCountGiven) {
  std::string from(64, '\0');
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<char>('A' + i % 50);
  for (std::size_t count = 0; count <= 40; ++count) {
    std::string to(80, '.');
    copyShort(to.data() + 8, from.data(), count);
    EXPECT_EQ(to.substr(0, 8), std::string(8, '.')) << count;
    EXPECT_EQ(to.substr(8, count), from.substr(0, count)) << count;
    EXPECT_EQ(to.substr(8 + count), std::string(72 - count, '.')) << count;
  }
}

}  // namespace
}  // namespace base
