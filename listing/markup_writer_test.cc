#include "listing/markup_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace listing {
namespace {

// Whatever the pieces' sizes beside the buffer's, the string ends with every byte in order:
// pieces that fill it to the byte, that pass its end, and one longer than it.
TEST(MarkupWriter, EveryPieceReachesTheStringInOrder) {
  std::string out = "head:";
  std::string expected = out;
  {
    MarkupWriter writer(out);
    auto put = [&](const std::string& piece) {
      writer += piece;
      expected += piece;
    };
    for (std::size_t size : {8187u, 1u, 2u, 8192u, 3u, 20000u, 0u, 8191u}) {
      put(std::string(size, static_cast<char>('a' + size % 26)));
      writer += '.';
      expected += '.';
    }
    writer.flush();
    EXPECT_EQ(out, expected);
    put("tail");
    EXPECT_EQ(out.size() + 4, expected.size());
    writer.flush();
    writer.flush();
  }
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace listing
