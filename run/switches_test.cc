#include "run/switches.h"

#include <gtest/gtest.h>

#include "base/whole_number.h"
#include "platform/process.h"

namespace run {
namespace {

TEST(WholeNumber, DecimalHexSignsAndFailures) {
  struct Case {
    std::string text;
    bool ok;
    std::int32_t value;
  };
  // Hex digits are taken as a 32-bit pattern, so $FFFFFFFF is -1 and a ninth digit in $100000000
  // fails. Blanks may lead but not trail. A failed parse is expected to give the value 0 as well.
  const Case cases[] = {
      {"30", true, 30},
      {"  7", true, 7},
      {"+5", true, 5},
      {"-5", true, -5},
      {"$1E", true, 30},
      {"$f", true, 15},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"$100000000", false, 0},
      {"", false, 0},
      {"x12", false, 0},
      {"12 ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {" 5", true, 5},
      {"1A", false, 0},
  };
  for (const Case& c : cases) {
    base::WholeNumber n = base::toWholeNumber(c.text);
    EXPECT_EQ(n.ok, c.ok) << "'" << c.text << "'";
    EXPECT_EQ(n.value, c.value) << "'" << c.text << "'";
  }
}

TEST(Switches, FindingFoldsOnlyAsciiLetters) {
  // Words that are no switches still take up a number, so -c after "stray" is 2 and /U after
  // "MYFILE" is 4.
  Parameters p = {"stray", "-c", "MYFILE", "/U", "-5", "/h1", "/\x80x"};
  EXPECT_EQ(findSwitch(p, 'C'), 2);
  EXPECT_EQ(findSwitch(p, 'u'), 4);
  EXPECT_EQ(findSwitch(p, '5'), 5);
  EXPECT_EQ(findSwitch(p, 'H'), 6);
  EXPECT_EQ(findSwitch(p, '?'), 0);
  EXPECT_EQ(findSwitch(p, '\x80'), 7);
  EXPECT_EQ(findSwitch({"/", "x"}, 'x'), 0);  // a lead character alone is no switch
  // -c MYFILE: an undelimited value comes from the switch's own parameter only.
  EXPECT_EQ(switchValue(p, 'C').view(), "");
  EXPECT_EQ(switchValue(p, 'M').view(), "");  // absent
}

TEST(Switches, ValuesWithDelimiters) {
  struct Case {
    Parameters parameters;
    std::string value;
  };
  // In the row with "A" and "B]" the first parameter holds nothing after its bracket, yet the
  // joining blank is still added, hence the leading blank in " A B".
  const Case cases[] = {
      {{"/Cvorn.cfg"}, "vorn.cfg"},
      {{"/C'VORN.CFG'", "/U"}, "VORN.CFG"},
      {{"/C\"A.CFG\""}, "A.CFG"},
      {{"/C[MY", "CONFIG.CFG]"}, "MY CONFIG.CFG"},
      {{"/C[VORN.CFG", "/U", "x"}, "VORN.CFG /U x"},  // never closed: everything joined
      {{"/C[", "A", "B]"}, " A B"},
      {{"/C'"}, ""},
      {{"/C'A]"}, "A]"},  // each pair closes with its own character
      {{"/C]A"}, "]A"},
      {{"/c", "/Cx"}, ""},  // only the first occurrence counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(switchValue(c.parameters, 'C').view(), c.value) << c.parameters[0];
  }
  // The parameters a delimited value takes in are still seen as switches.
  Parameters joined = {"/C[A", "/U]"};
  EXPECT_EQ(findSwitch(joined, 'U'), 2);
}

TEST(Switches, ApplyNewFileAndSubheaderSwitches) {
  setenv("SOURCE_DATE_EPOCH", "857692800", 1);  // day 4448
  RunSettings s;
  applySwitches({"/*30", "/U", "-n", "/p", "-5"}, s);
  EXPECT_TRUE(s.markNewFiles);
  EXPECT_FALSE(s.listOnlyNewFiles);
  EXPECT_EQ(s.newFileDays, 30);
  EXPECT_EQ(s.newFileThreshold, 4418);
  EXPECT_TRUE(s.showUploader && s.showDownloads && s.showCost);
  EXPECT_FALSE(s.tenLineDescriptions);

  RunSettings only;
  applySwitches({"/*!$1E"}, only);
  EXPECT_TRUE(only.listOnlyNewFiles && only.markNewFiles);
  EXPECT_EQ(only.newFileDays, 30);
  EXPECT_TRUE(only.tenLineDescriptions);

  RunSettings wide;
  applySwitches({"/*-5"}, wide);  // low 16 bits: 65531 days, before day 0
  EXPECT_EQ(wide.newFileDays, 65531);
  EXPECT_EQ(wide.newFileThreshold, 4448 - 65531);
  unsetenv("SOURCE_DATE_EPOCH");

  struct Style {
    std::string parameter;
    SubheaderChars expected;
  };
  const Style styles[] = {
      {"/H1", kSubheaderSet1},
      {"/h2", kSubheaderSet2},
      {"/H3", kSubheaderSet3},
      {"/H1X", kDefaultSubheader},
      {"/H12345", kDefaultSubheader},
      {"/Habcdefg", {'a', 'b', 'c', 'd', 'e', 'f', 'g'}},
      {"/H\"'bcdefg\"", {'\'', 'b', 'c', 'd', 'e', 'f', 'g'}},
      // The help's example typed in a UTF-8 shell; the same bytes as code page 437, as a
      // DOS batch file holds them; seven UTF-8 glyphs of which one the code page lacks.
      {"/H\u2554\u2557\u255A\u255D\u2550\u2550\u2551", kSubheaderSet1},
      {"/H\xC9\xBB\xC8\xBC\xCD\xCD\xBA", kSubheaderSet1},
      {"/H\u2554\u2557\u255A\u255D\u2550\u2550\u20AC", kDefaultSubheader},
  };
  for (const Style& style : styles) {
    RunSettings h;
    applySwitches({style.parameter}, h);
    const SubheaderChars& got = h.subheaderChars;
    const SubheaderChars& want = style.expected;
    EXPECT_TRUE(got.topLeft == want.topLeft && got.topRight == want.topRight &&
                got.bottomLeft == want.bottomLeft && got.bottomRight == want.bottomRight &&
                got.top == want.top && got.bottom == want.bottom && got.side == want.side)
        << style.parameter;
  }
}

TEST(Switches, BadNewFileValuesAreFatal) {
  // A bare ! leaves no digits once it is taken off, and 65536 has its low 16 bits all zero, so it
  // fails just as 0 does.
  for (const char* bad : {"/*0", "/*", "/*!", "/*x12", "/*!0", "/*65536"}) {
    RunSettings s;
    EXPECT_THROW(applySwitches({bad}, s), platform::FatalError) << bad;
  }
}

// The words the run passes over are each named; a delimited value's words are its switch's.
TEST(Switches, IgnoredWordsAreNamed) {
  struct Case {
    Parameters parameters;
    std::vector<std::string> ignored;
    bool onlyThose;  // no /C and nothing else: the switch summary is shown
  };
  const std::string notOurs = "': not a switch of vorn (see vorn --help)";
  const std::string noFrame =
      "': /H takes 1, 2, 3 or seven characters of a frame (see vorn --help)";
  const Case cases[] = {
      {{"/CX.CFG", "/U", "-n", "/*3", "/H2", "/M", "-5", "/?", "/p"}, {}, false},
      {{"/CX.CFG", "-q", "-v", "/X", "help", "-"},
       {"ignoring '-q" + notOurs, "ignoring '-v" + notOurs, "ignoring '/X" + notOurs,
        "ignoring 'help" + notOurs, "ignoring '-" + notOurs},
       false},
      {{"/CX.CFG", "/Habc"}, {"ignoring '/Habc" + noFrame}, false},
      {{"/C'My Dir\\X.CFG", "more", "words'", "/U"}, {}, false},
      {{"-h"}, {"ignoring '-h" + noFrame}, true},
      // Each /H on its own value, whatever came before it; a second one is passed over too.
      {{"-h", "/Habc"}, {"ignoring '-h" + noFrame, "ignoring '/Habc" + noFrame}, true},
      {{"/CX.CFG", "/H1", "/H2", "/Hx"},
       {"ignoring '/H2': only the first /H frames the list (see vorn --help)",
        "ignoring '/Hx" + noFrame},
       false},
      {{"help", "-V"}, {"ignoring 'help" + notOurs, "ignoring '-V" + notOurs}, true},
      {{"/U"}, {}, false},
      {{}, {}, false},
  };
  for (const Case& c : cases) {
    std::string at = c.parameters.empty() ? "(none)" : c.parameters[0];
    EXPECT_EQ(ignoredWords(c.parameters), c.ignored) << at;
    EXPECT_EQ(onlyIgnoredWords(c.parameters), c.onlyThose) << at;
  }
}

}  // namespace
}  // namespace run
