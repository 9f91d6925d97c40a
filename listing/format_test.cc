/*
 * Checks the text, size, name and date functions mostly with tables of inputs and exact results,
 * looped over with EXPECT so that one wrong row does not hide the next. Where the inputs are too
 * many to list, for the colour mark scan and the size column, a plainer way to the same answer
 * supplies the expected value, and FailingRows gathers the mismatches for a single check at the
 * end. One test sets an environment variable to fix the date and removes it afterwards.
 */
#include "listing/format.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/failing_rows.h"

namespace listing {
namespace {

TEST(PadText, FillsToOneMoreThanTheWidthAndCutsAtIt) {
  struct Case {
    std::string text;
    char fill;
    std::uint8_t width;
    Side side;
    std::string expected;
  };
  // The rows lie on both sides of the width: shorter texts end one character beyond it, an equal
  // one stays, a longer one is cut. Width 0 cuts everything, and an empty text still gets width +
  // 1 blanks.
  const Case cases[] = {
      {"ABC", ' ', 5, Side::left, "ABC   "},
      {"ABCD", '.', 5, Side::left, "ABCD.."},  // one short of the width grows by two
      {"ABCDE", ' ', 5, Side::left, "ABCDE"},
      {"ABCDEF", ' ', 5, Side::left, "ABCDE"},
      {"", ' ', 3, Side::right, "    "},
      {"1:100/200.0", ' ', 17, Side::right, "       1:100/200.0"},
      {"ABC", ' ', 0, Side::left, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(padText(c.text, c.fill, c.width, c.side).view(), c.expected) << c.text;
  }
  // Width + 1 would be 256 here, one more than a Text holds.
  EXPECT_EQ(padText("x", ' ', 255, Side::left).size(), 255u);  // never past 255
}

TEST(NumberTexts, GroupingMegabytesAndDecimal) {
  // The rows step over each place where a comma appears, 999 to 1,000 and 999,999 to 1,000,000.
  // 2211840000 is beyond a signed 32-bit number, and the negative row shows that the sign does not
  // count as a digit.
  const std::pair<std::int64_t, std::string> grouped[] = {{0, "0"},
                                                          {123, "123"},
                                                          {999, "999"},
                                                          {1000, "1,000"},
                                                          {12345, "12,345"},
                                                          {123456, "123,456"},
                                                          {999999, "999,999"},
                                                          {1000000, "1,000,000"},
                                                          {1234567, "1,234,567"},
                                                          {2211840000, "2,211,840,000"},
                                                          {-1234, "-1,234"}};
  for (const auto& [value, text] : grouped) EXPECT_EQ(groupThousands(value).view(), text);

  // Three decimals in every row, zeros kept at either end of the fraction, and no commas in the
  // whole part, unlike the grouped numbers above.
  const std::pair<std::int64_t, std::string> megs[] = {{1005, "1.005"},
                                                       {123456, "123.456"},
                                                       {999, "0.999"},
                                                       {0, "0.000"},
                                                       {1050, "1.050"},
                                                       {1000000, "1000.000"},
                                                       {2211840000, "2211840.000"},
                                                       {-1005, "-1.005"}};
  for (const auto& [kilobytes, text] : megs) EXPECT_EQ(megabyteText(kilobytes).view(), text);

  EXPECT_EQ(intToText(0).view(), "0");
  EXPECT_EQ(intToText(-5).view(), "-5");
  EXPECT_EQ(intToText(32767).view(), "32767");
}

TEST(StripColourCodes, RemovesPipeAndCaretCodesOnly) {
  // A code takes exactly two digits after a bar and one after a caret, so "|123" leaves its 3,
  // while "|5 " and "^x" stay as text.
  const std::pair<std::string, std::string> cases[] = {
      {"|15Hello |01|02World^3!", "Hello World!"},
      {"Price |5 ^x", "Price |5 ^x"},
      {"|123", "3"},
      {"", ""},
      {"^1^2^3", ""},
      {"||12x", "|x"},     // the code after a lone bar still goes
      {"end|1", "end|1"},  // too short to be a code
      {"^", "^"},
      {"|14New |15version", "New version"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(stripColourCodes(text).view(), expected);
}

// The scan for the next mark, eight bytes at a step, against the plain one: a mark at every
// place of texts up to three words long, among bytes that differ from one only in a bit.
TEST(StripColourCodes, MarksAreFoundWhereverTheyLie) {
  // Mismatches are collected instead of expected one by one: a broken scan would otherwise report
  // thousands of failures.
  fixture::FailingRows wrong;
  // 0xFC and 0xDE are "|" (0x7C) and "^" (0x5E) with the top bit set; 0x7B, 0x7D, 0x5D and 0x5F
  // are their neighbours on either side. Comparing eight bytes in one word can go wrong on just
  // such values, or on zero bytes.
  for (char filler : {'a', '\xFC', '\xDE', '\x7D', '\x7B', '\x5D', '\x5F', '\x00'}) {
    for (std::size_t length = 0; length <= 24; ++length) {
      // mark == length stands for a text without a mark; the check before the assignment keeps it
      // from writing past the end.
      for (std::size_t mark = 0; mark <= length; ++mark) {
        for (char c : {'|', '^'}) {
          std::string text(length, filler);
          if (mark < length) text[mark] = c;
          // Starting points behind the mark, and the end of the text itself, are asked too; there
          // the answer must be the length.
          for (std::size_t from = 0; from <= length; ++from) {
            std::size_t expected = text.find_first_of("|^", from);
            // find_first_of reports npos where nextColourMark gives the text's size.
            if (expected == std::string::npos) expected = length;
            if (nextColourMark(text, from) != expected) {
              wrong.add("filler " + std::to_string(static_cast<unsigned char>(filler)) +
                        ", length " + std::to_string(length) + ", mark " + c + " at " +
                        std::to_string(mark) + ", from " + std::to_string(from));
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
}

TEST(FileNames, CompactFormAndUpperCase) {
  EXPECT_EQ(compactFileName("TOOLS   .ZIP").view(), "TOOLS.ZIP    ");
  EXPECT_EQ(compactFileName("A B C").view(), "ABC          ");
  // Sixteen characters are already past the column, so no blank is added, not even one to part it
  // from what follows.
  EXPECT_EQ(compactFileName("VERYLONGNAME.TXT").view(), "VERYLONGNAME.TXT");
  EXPECT_EQ(compactFileName("     ").view(), "             ");
  // Byte 0x81 lies beyond ASCII and must come back unchanged.
  EXPECT_EQ(upperCase("c:\\bbs\\vorn.cfg \x81").view(), "C:\\BBS\\VORN.CFG \x81");
}

// Told without the name made, as each row of the site asks it of its anchor.
TEST(FileNames, IsPlainFileNameAgreesWithThePlainName) {
  // Beside the match stand a text too long, one too short, one in the wrong case, and names that
  // come out empty or have blanks inside.
  const std::pair<const char*, const char*> cases[] = {{"TOOLS.ZIP", "TOOLS   .ZIP"},
                                                       {"TOOLS.ZIP~2", "TOOLS   .ZIP"},
                                                       {"TOOLS.ZI", "TOOLS   .ZIP"},
                                                       {"tools.zip", "TOOLS   .ZIP"},
                                                       {"", "        .   "},
                                                       {"", ""},
                                                       {"A", ""},
                                                       {"ABC", "A B C"},
                                                       {"AB", "A B C"}};
  for (const auto& [text, padded] : cases) {
    // The expected answer is computed from plainFileName, so the two functions are held to each
    // other and not to a third list.
    EXPECT_EQ(isPlainFileName(text, padded), plainFileName(padded) == text)
        << text << "|" << padded;
  }
}

TEST(Sizes, KilobytesRoundDown) {
  EXPECT_EQ(sizeInKilobytes(8, 0), 1);
  // 7 * 128 + 127 is 1,023 bytes, one short of a kilobyte; the row above has exactly 1,024.
  EXPECT_EQ(sizeInKilobytes(7, 127), 0);
  // 8,388,607 bytes, one short of 8,192 kilobytes; a product kept in 16 bits would give a far
  // smaller number.
  EXPECT_EQ(sizeInKilobytes(65535, 127), 8191);
  EXPECT_EQ(sizeInKilobytes(12, 0), 1);  // 1,536 bytes
  EXPECT_EQ(sizeInKilobytes(1582, 78), 197);
  EXPECT_EQ(sizeInKilobytes(0, 255), 0);  // a reader takes the whole byte
}

// Every value a size can have, against the texts it stands for.
TEST(Sizes, SizeColumnIsTheGroupedRightAlignedKilobytes) {
  fixture::FailingRows wrong;
  // The counter is wider than the sizes it makes: a 16-bit one would wrap after 65535 and the loop
  // would not end.
  for (unsigned k = 0; k <= 65535; ++k) {
    auto kilobytes = static_cast<std::uint16_t>(k);
    Text expected = joinText({rightAlign(groupThousands(kilobytes), 6), "k "});
    if (SizeColumn(kilobytes).view() != expected.view()) wrong.add(std::to_string(k) + "k");
  }
  EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
  // Fixed texts as well, since the loop would not notice an error shared by SizeColumn and the
  // functions it is compared with.
  EXPECT_EQ(SizeColumn(0).view(), "     0k ");
  EXPECT_EQ(SizeColumn(8192).view(), " 8,192k ");
}

TEST(Dates, DayNumbersAndTexts) {
  // The fields stand in the order year, month, day, while dayNumber takes month, day, year.
  struct Case {
    std::int16_t year, month, day;
    std::uint16_t number;
  };
  // 29 February and 1 March 1988 must be neighbours: the leap day is added only from March on. 1
  // January 2000 is 15 * 365 plus the leap days of 1988, 1992 and 1996, which makes 5478.
  const Case cases[] = {{1985, 1, 1, 0},
                        {1985, 12, 31, 364},
                        {1986, 1, 1, 365},
                        {1988, 2, 29, 1154},
                        {1988, 3, 1, 1155},
                        {2000, 1, 1, 5478},
                        {2000, 3, 1, 5538},
                        {1997, 3, 7, 4448},
                        // before 1985 only the months count, leap day included
                        {1984, 6, 1, 152}};
  for (const Case& c : cases) {
    EXPECT_EQ(dayNumber(c.month, c.day, c.year), c.number) << c.year << "-" << c.month;
  }
  EXPECT_EQ(dayNumber(13, 1, 1985), 0);  // a month outside 1 to 12 adds nothing

  // 2000 divides by 400 and is a leap year, 1900 only by 100 and is not.
  EXPECT_TRUE(isLeapYear(2000));
  EXPECT_FALSE(isLeapYear(1900));
  EXPECT_TRUE(isLeapYear(1988));
  EXPECT_FALSE(isLeapYear(1997));

  // The header's form leaves single digits bare and the .DIR form fills them to two; both keep the
  // zeros of a year such as 2000.
  EXPECT_EQ(headerDateText(3, 7, 1997).view(), "3/7/97");
  EXPECT_EQ(headerDateText(12, 25, 2005).view(), "12/25/05");
  EXPECT_EQ(headerDateText(1, 1, 2000).view(), "1/1/00");
  EXPECT_EQ(dirDateText(3, 7, 1997).view(), "03/07/97");
  EXPECT_EQ(dirDateText(1, 1, 2000).view(), "01/01/00");
  EXPECT_EQ(dirDateText(12, 22, 2026).view(), "12/22/26");
}

TEST(Dates, TodayFollowsSourceDateEpoch) {
  setenv("SOURCE_DATE_EPOCH", "857692800", 1);  // 7 March 1997, UTC
  // The same number as the row for 7 March 1997 above. EXPECT lets the test go on after a failure,
  // so the variable is removed either way and later tests do not see it.
  EXPECT_EQ(todayDayNumber(), 4448);
  unsetenv("SOURCE_DATE_EPOCH");
}

TEST(Alignment, RightAlignWritesLongerTextsWhole) {
  EXPECT_EQ(rightAlign("197", 6).view(), "   197");
  // Seven characters in six columns stay whole, where padText would cut them.
  EXPECT_EQ(rightAlign("1234567", 6).view(), "1234567");
}

}  // namespace
}  // namespace listing
