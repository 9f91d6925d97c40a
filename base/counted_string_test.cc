#include "base/counted_string.h"

#include <gtest/gtest.h>

TEST(CountedString, CutsAtItsCapacityAndNeverGrows) {
  CountedString<8> name("VERYLONGNAME");
  EXPECT_EQ(name.view(), "VERYLONG");
  name = "AB";
  name.append("CDEFGHIJ");
  EXPECT_EQ(name.view(), "ABCDEFGH");
  name.append('Z');
  EXPECT_EQ(name.size(), 8u);

  CountedString<12> wider(name);  // a narrower text fits whole
  EXPECT_EQ(wider.view(), "ABCDEFGH");
  CountedString<4> narrower(wider);
  EXPECT_EQ(narrower.view(), "ABCD");

  EXPECT_EQ(joinText({std::string(200, 'a'), std::string(100, 'b')}).size(), 255u);
  EXPECT_EQ(Text("x\0y").size(), 1u);  // a C string ends at its zero byte
  EXPECT_EQ(Text(std::string_view("x\0y", 3)).size(), 3u);
}
