#include "listing/ansi_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace listing {
namespace {

// ANSI art as the board shows it: colours with bold as the bright colour, blink, cursor
// movement over what was drawn, pipe codes, code page 437 glyphs, and the board's users'
// text never markup.
TEST(AnsiHeader, TheScreenTheLinesLeave) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string markup;
  };
  const Case cases[] = {
      {"plain", {"Welcome", "", "to the board"}, "Welcome\n\nto the board\n"},
      {"bold yellow", {"\x1b[1;33mHello\x1b[0m there"}, "<span class=\"c14\">Hello</span> there\n"},
      {"brown, then white on blue",
       {"\x1b[33mA\x1b[37;44mB"},
       "<span class=\"c6\">A</span><span class=\"c7 b1\">B</span>\n"},
      {"blink", {"\x1b[5;31mX"}, "<span class=\"c4 bl\">X</span>\n"},
      {"the cursor moved back", {"ABC\x1b[2DZ"}, "AZC\n"},
      {"the cursor moved up", {"first", "second\x1b[1A\x1b[6D1st"}, "1stst\nsecond\n"},
      {"pipe codes",
       {"|12Red |01|17Blue"},
       "<span class=\"c12\">Red </span><span class=\"c1 b1\">Blue</span>\n"},
      {"code page 437", {"\xC9\xCD\xBB \x01"}, "\u2554\u2550\u2557 \u263A\n"},
      {"text, never markup", {"<b>&\"'"}, "&lt;b&gt;&amp;&quot;&#39;\n"},
      {"past column 80", {std::string(82, 'x')}, std::string(80, 'x') + "\nxx\n"},
      {"none", {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(renderedHeaderMarkup(c.lines), c.markup) << c.name;
  }
}

}  // namespace
}  // namespace listing
