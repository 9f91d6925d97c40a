#include "listing/web_page.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "console/glyphs.h"
#include "listing/utf8_copy.h"
#include "listing/web_markup.h"
#include "platform/disk_files.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace listing {
namespace {

// The board's users write these texts: no byte of them may become markup; their pipe
// colour codes become the colours the callers see.
TEST(WebPage, HostTextsAreEscapedAndColoured) {
  const std::pair<std::string, std::string> cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\" onerror=\"x' </table> &amp;", "&quot; onerror=&quot;x&#39; &lt;/table&gt; &amp;amp;"},
      {"|14Disk |15and|17 tools",
       "<span class=c14>Disk </span><span class=c15>and</span><span class=\"c15 b1\"> "
       "tools</span>"},
      {"^1caret |99odd", "caret odd"},
      {"\r\a\b\x1b caf\x82", "\u266A\u2022\u25D8\u2190 caf\u00E9"},
      // Codes side by side, or with no text after them, make no empty span.
      {"|14|15|16white on black|07", "<span class=\"c15 b0\">white on black</span>"},
      {"plain|12", "plain"},
      // Marks that begin no code are text.
      {"|1", "|1"},
      {"a|1b^", "a|1b^"},
      {"^x|", "^x|"},
      {"|12<|1>", "<span class=c12>&lt;|1&gt;</span>"},
  };
  for (const auto& [text, markup] : cases) EXPECT_EQ(hostMarkup(text), markup) << text;
}

// A file's name is the board's text too: each byte of it, in the name and in the extension,
// is text on the page.
TEST(WebPage, EveryByteOfANameIsTextOnThePage) {
  auto asText = [](unsigned char c) -> std::string {
    switch (c) {
      case '&':
        return "&amp;";
      case '<':
        return "&lt;";
      case '>':
        return "&gt;";
      case '"':
        return "&quot;";
      case '\'':
        return "&#39;";
      default:
        return console::toUtf8(std::string(1, static_cast<char>(c)));
    }
  };
  for (int c = 0; c < 256; ++c) {
    if (c == ' ' || c == '.') continue;  // they part and pad the name
    std::string byte(1, static_cast<char>(c));
    std::string markup;
    appendCompactName(markup, "A" + byte + "B     .C" + byte + "D");
    std::string text = asText(static_cast<unsigned char>(c));
    EXPECT_EQ(markup, "A" + text + "B.C" + text + "D") << c;
  }
  std::string longer;
  appendCompactName(longer, "ABCDEFGHIJKLM<.TXT");  // longer than a record holds: as it is
  EXPECT_EQ(longer, "ABCDEFGHIJKLM&lt;.TXT");
}

// The copy is the same whichever way the list was cut into pieces for writing: a CR LF
// split between two pieces is one LF still, a lone CR or LF its glyph.
// A day number as the pages date a file: the first day, leap days of a century year, the
// turn of a year and the last day sixteen bits count.
TEST(WebPage, DaysAsCalendarDates) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0, "1985-01-01"},    {4442, "1997-03-01"},  {5537, "2000-02-29"}, {5538, "2000-03-01"},
      {5477, "1999-12-31"}, {11016, "2015-03-01"}, {65535, "2164-06-06"}};
  for (const auto& [day, date] : cases) {
    EXPECT_EQ(isoDate(day), date) << day;
    std::string markup;
    appendTimeMarkup(markup, day);
    EXPECT_EQ(markup, std::string("<time datetime=\"") + date + "\">" + date + "</time>");
  }
  // Every day the record can hold, against the C library's calendar.
  for (std::uint32_t day = 0; day <= 65535; ++day) {
    std::time_t at = 473385600 + static_cast<std::time_t>(day) * 86400;  // 1985-01-01 on
    std::tm civil{};
    gmtime_r(&at, &civil);
    char expected[16];
    std::strftime(expected, sizeof expected, "%Y-%m-%d", &civil);
    ASSERT_EQ(isoDate(static_cast<std::uint16_t>(day)), expected) << day;
  }
}

TEST(Utf8Copy, PiecesMakeTheSameCopyAsTheWhole) {
  platform::DiskFiles files;
  std::string list = "\xDA\xC4\xBF\r\nA\rB\nC\r\n\r\nend\r";
  std::string whole = utf8Copy(list);
  EXPECT_EQ(whole, "\u250C\u2500\u2510\nA\u266AB\u25D9C\n\nend\u266A");
  fixture::TempDir dir;
  for (std::size_t cut = 0; cut <= list.size(); ++cut) {
    Utf8Copy copy;
    ASSERT_EQ(copy.create(files, dir / "copy.txt"), 0);
    copy.take(std::string_view(list).substr(0, cut));
    copy.take(std::string_view(list).substr(cut));
    copy.finish();
    ASSERT_EQ(copy.install(), 0);
    EXPECT_EQ(fixture::readFile(dir / "copy.txt"), whole) << cut;
  }
}

}  // namespace
}  // namespace listing
