#include "listing/site_search.h"

#include <gtest/gtest.h>

namespace listing {
namespace {

// A host text inside a script's string: nothing of it may end the string or the script or
// begin markup, colour codes are left out of the searched text, and every glyph is the
// one the list shows.
TEST(SearchShards, HostTextsAreInertInTheScript) {
  struct Case {
    std::string text;
    std::string inScript;  // appendScriptText
    std::string asRun;     // appendScriptRun: colour marks kept
  };
  const Case cases[] = {
      {"</script><b>", "\\u003c/script\\u003e\\u003cb\\u003e",
       "\\u003c/script\\u003e\\u003cb\\u003e"},
      {"\"a\\b' &", "\\u0022a\\u005cb\\u0027 \\u0026", "\\u0022a\\u005cb\\u0027 \\u0026"},
      {"|12red ^3and|20 more", "red and more", "|12red ^3and|20 more"},
      {"|1^x|", "|1^x|", "|1^x|"},
      {"line\r\nend\x01\xB3", "line\u266A\u25D9end\u263A\u2502", "line\u266A\u25D9end\u263A\u2502"},
  };
  for (const Case& c : cases) {
    std::string text, run;
    appendScriptText(text, c.text);
    appendScriptRun(run, c.text);
    EXPECT_EQ(text, c.inScript) << c.text;
    EXPECT_EQ(run, c.asRun) << c.text;
  }
  std::string name;
  appendScriptText(name, "TOOLS   .ZIP", true);
  EXPECT_EQ(name, "TOOLS.ZIP");
}

// The bits grams.js holds for its first shard.
std::string firstSet(const SiteFile& grams) {
  std::size_t open = grams.bytes.find('"') + 1;
  std::string text = grams.bytes.substr(open, grams.bytes.find('"', open) - open);
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  for (std::size_t i = 0; i + 3 < text.size() + 1; i += 4) {
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      std::size_t digit = digits.find(text[i + k]);
      group = group << 6 | (digit == std::string::npos ? 0 : static_cast<std::uint32_t>(digit));
    }
    bytes += {static_cast<char>(group >> 16), static_cast<char>(group >> 8 & 255),
              static_cast<char>(group & 255)};
  }
  return bytes;
}

bool holds(const std::string& set, const char* three) {
  std::uint32_t bit =
      gramBit(static_cast<std::uint8_t>(three[0]), static_cast<std::uint8_t>(three[1]),
              static_cast<std::uint8_t>(three[2]));
  return (static_cast<std::uint8_t>(set[bit / 8]) >> (bit % 8) & 1) != 0;
}

// A shard's runs of three are those of its text as the page's script reads it: escapes as
// what they stand for (a NUL's glyph a blank), letters in lower case, colour codes left out,
// the tab and the blank before each extended line blanks; none spans two rows or a glyph
// beyond ASCII.
TEST(SearchShards, TheRunsOfThreeAreThoseOfTheTextSearched) {
  SearchShards shards(10);
  hostfiles::FileRecord first;
  first.FileName = "AB\"C    .ZIP";
  first.Description = "De|12f";
  const CountedString<50> lines[] = {CountedString<50>(std::string_view("ok\0go", 5))};
  shards.addRow({first, true, 1, false, lines}, "AB\"C.ZIP", "");
  hostfiles::FileRecord second;
  second.FileName = "Q\\W\xB3XYZ.TXT";
  second.Description = "Two";
  shards.addRow({second, true, 1, false, {}}, "Q\\W\xB3XYZ.TXT", "");
  EXPECT_FALSE(shards.pageEnded(1, 1, 2));
  ASSERT_TRUE(shards.last());
  std::string set = firstSet(shards.grams());
  ASSERT_EQ(set.size(), kGramBits / 8 + 1);  // the last group's padding
  for (const char* three :
       {"ab\"", "b\"c", "\"c.", ".zi",  "zip", "ip ", "p d", " de", "def", "ef ", "f o", " ok",
        "ok ",  "k g",  " go",  "q\\w", "xyz", "yz.", "txt", "xt ", "t t", " tw", "two"}) {
    EXPECT_TRUE(holds(set, three)) << three;
  }
  for (const char* three :
       {"ipq", "pq\\", "e|1", "|12", "12f", "AB\"", "w\xB3x", "goq", "wox", "0,0"}) {
    EXPECT_FALSE(holds(set, three)) << three;
  }
}

}  // namespace
}  // namespace listing
