#include "tagger/tag_list.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "console/cell_buffer.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "platform/fake_terminal.h"
#include "tagger/input_reader.h"
#include "tools/cell_text.h"

namespace tagger {
namespace {

std::vector<std::string> numbered(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back("AREA" + std::to_string(i));
  return names;
}

class TagListTest : public ::testing::Test {
 protected:
  // Runs the widget on a blank screen with the events, an Enter added at the end when they
  // do not end it.
  std::vector<bool> run(const std::vector<std::string>& entries, std::vector<std::uint8_t> events,
                        bool colour = true) {
    screen = console::CellBuffer(25);
    events.push_back(kEnter);
    std::size_t next = 0;
    return runTagList(screen, colour, entries, 8, [&]() {
      EXPECT_LT(next, events.size()) << "the widget asked for more events";
      return next < events.size() ? events[next++] : std::uint8_t{kEnter};
    });
  }

  std::string text(int row, int from, int to) const {
    return fixture::cellText(screen, row, from, to);
  }
  std::uint8_t at(int column, int row) const { return screen.at(column, row).character; }
  std::uint8_t attribute(int column, int row) const { return screen.at(column, row).attribute; }
  // The row of the bar, from its ► mark in the frame's first inner column.
  int barRow(int x1) const {
    for (int row = 8; row <= 24; ++row) {
      if (at(x1 + 1, row) == 16) return row;
    }
    return 0;
  }
  // The entry texts shown, top to bottom, with tags as '*'.
  std::vector<std::string> shown(int x1, int x2, int rows) const {
    std::vector<std::string> out;
    for (int row = 8; row < 8 + rows; ++row) {
      std::string line = text(row, x1 + 4, x2 - 2);
      line.erase(line.find_last_not_of(' ') + 1);
      if (at(x1 + 2, row) == 251) line += "*";
      out.push_back(line);
    }
    return out;
  }

  console::CellBuffer screen;
};

TEST_F(TagListTest, FiveEntriesFitAndTheArrowsWrap) {
  std::vector<std::string> five = numbered(5);  // f = 6: columns 34 to 45
  run(five, {});
  EXPECT_EQ(at(34, 7), 218);
  EXPECT_EQ(at(45, 7), 191);
  EXPECT_EQ(at(34, 13), 192);
  EXPECT_EQ(at(45, 13), 217);
  EXPECT_EQ(attribute(34, 7), 0x1E);
  EXPECT_EQ(at(45, 8), 179);  // no scroll marks
  EXPECT_EQ(at(45, 12), 179);
  EXPECT_EQ(text(8, 35, 44), std::string("\x10  AREA1 \x11"));
  EXPECT_EQ(attribute(35, 8), 0x4F);
  EXPECT_EQ(text(9, 35, 44), "   AREA2  ");
  EXPECT_EQ(attribute(35, 9), 0x17);
  EXPECT_EQ(attribute(38, 9), 0x1F);  // the hot letter A
  EXPECT_EQ(attribute(39, 9), 0x17);

  run(five, {kDown, kDown, kDown, kDown});
  EXPECT_EQ(barRow(34), 12);
  run(five, {kDown, kDown, kDown, kDown, kDown});  // Down on the last wraps to the first
  EXPECT_EQ(barRow(34), 8);
  EXPECT_EQ(text(12, 35, 44), "   AREA5  ");  // the old bar redrawn as a normal line
  run(five, {kMouseDown, kMouseDown, kMouseDown, kMouseDown, kMouseDown, kMouseDown});
  EXPECT_EQ(barRow(34), 12);  // the mouse never wraps
  run(five, {kUp});
  EXPECT_EQ(barRow(34), 12);
  run(five, {kMouseUp});
  EXPECT_EQ(barRow(34), 8);
  run(five, {kPageDown});
  EXPECT_EQ(barRow(34), 12);
  run(five, {kPageDown, kPageUp});
  EXPECT_EQ(barRow(34), 8);
}

TEST_F(TagListTest, TwentyFiveEntriesScroll) {
  std::vector<std::string> many = numbered(25);  // f = 7: columns 33 to 45
  auto downs = [](int n, std::vector<std::uint8_t> then = {}) {
    std::vector<std::uint8_t> events(static_cast<std::size_t>(n), kDown);
    events.insert(events.end(), then.begin(), then.end());
    return events;
  };
  run(many, {});
  EXPECT_EQ(at(33, 18), 192);  // frame rows 7 to 18
  EXPECT_EQ(at(45, 17), 25);   // ↓
  EXPECT_EQ(attribute(45, 17), 0x1E);
  EXPECT_EQ(at(45, 8), 179);
  run(many, downs(10));
  EXPECT_EQ(shown(33, 45, 10).front(), "AREA2");
  EXPECT_EQ(shown(33, 45, 10).back(), "AREA11");
  EXPECT_EQ(barRow(33), 17);
  EXPECT_EQ(at(45, 8), 24);  // ↑
  run(many, {kEnd});
  EXPECT_EQ(shown(33, 45, 10).front(), "AREA16");
  EXPECT_EQ(barRow(33), 17);
  EXPECT_EQ(at(45, 8), 24);
  EXPECT_EQ(at(45, 17), 179);  // ↓ gone, the side put back
  run(many, {kEnd, kPageUp});  // from 25 with top 16: 15 with top 6
  EXPECT_EQ(shown(33, 45, 10).front(), "AREA6");
  EXPECT_EQ(barRow(33), 8 + 15 - 6);
  run(many, downs(11, {kPageDown}));  // from 12 with top 3: 22 with top 13
  EXPECT_EQ(shown(33, 45, 10).front(), "AREA13");
  EXPECT_EQ(barRow(33), 8 + 22 - 13);
  run(many, downs(19, {kPageDown}));  // from 20 with top 11: 25 with top 16
  EXPECT_EQ(shown(33, 45, 10).front(), "AREA16");
  EXPECT_EQ(barRow(33), 17);
  run(many, {kEnd, kDown, kHome});  // no wrap in a scrolling list; Home goes back to the top
  EXPECT_EQ(shown(33, 45, 10).front(), "AREA1");
  EXPECT_EQ(barRow(33), 8);
  run(many, {kUp});
  EXPECT_EQ(barRow(33), 8);
  run(many, {kPageUp, kPageDown, kPageDown, kPageDown});
  EXPECT_EQ(shown(33, 45, 10).front(), "AREA16");
  EXPECT_EQ(barRow(33), 17);
}

TEST_F(TagListTest, SpaceTogglesATagAndTheEndingCodesEndAlike) {
  std::vector<std::string> names = numbered(5);
  std::vector<bool> tags = run(names, {kSpace, kDown, kDown, kSpace, kDown, kSpace, kSpace});
  EXPECT_EQ(tags, (std::vector<bool>{true, false, true, false, false}));
  EXPECT_EQ(barRow(34), 11);
  EXPECT_EQ(at(36, 8), 251);  // √ in a normal line
  EXPECT_EQ(at(36, 10), 251);
  EXPECT_EQ(at(36, 11), ' ');
  for (std::uint8_t end : {kEsc, kLeftButton, kRightButton}) {
    std::vector<bool> ended = run(names, {kSpace, end, kSpace});
    EXPECT_EQ(ended, (std::vector<bool>{true, false, false, false, false})) << int(end);
  }
}

TEST_F(TagListTest, LettersJumpToTheNextHotLetter) {
  std::vector<std::string> names = {"GAMES", "GRAPHICS", "UTILS", "1ST_UTIL", "x_none"};
  // f = 9: columns 32 to 46
  run(names, {'G'});
  EXPECT_EQ(barRow(32), 9);
  run(names, {'G', 'g'});
  EXPECT_EQ(barRow(32), 8);
  run(names, {'U'});
  EXPECT_EQ(barRow(32), 10);
  run(names, {'X'});
  EXPECT_EQ(barRow(32), 8);
  run(names, {'s'});
  EXPECT_EQ(barRow(32), 11);  // 1ST_UTIL's hot letter is S, its second character
  EXPECT_EQ(attribute(32 + 3 + 2, 12), 0x17);
  run(names, {});
  EXPECT_EQ(at(37, 11), 'S');
  EXPECT_EQ(attribute(37, 11), 0x1F);
  EXPECT_EQ(attribute(36, 11), 0x17);
  for (int column = 33; column <= 45; ++column) EXPECT_NE(attribute(column, 12), 0x1F);

  std::vector<std::string> many = numbered(20);
  many[17] = "ZEBRA";  // entry 18, off the first page
  run(many, {'Z'});
  EXPECT_EQ(shown(33, 45, 10).front(), "AREA11");  // t := n - p + 1
  EXPECT_EQ(barRow(33), 8 + 18 - 11);
}

TEST_F(TagListTest, FrameWidthAndDegenerateLists) {
  run({"SEVENCH", "B"}, {});
  EXPECT_EQ(at(33, 7), 218);  // names of at most 7 characters: one column narrower
  EXPECT_EQ(at(46, 7), 191);
  EXPECT_EQ(at(33, 10), 192);

  std::vector<bool> none = run({}, {kDown, kSpace, 'A', kEnd, kPageDown});
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(at(36, 7), 218);  // two rows, no interior
  EXPECT_EQ(at(36, 8), 192);
  EXPECT_EQ(at(42, 8), 217);
  EXPECT_EQ(at(37, 9), ' ');

  std::vector<std::string> many = numbered(300);
  std::vector<bool> tags = run(many, {kEnd, kSpace, kPageUp, kSpace});
  ASSERT_EQ(tags.size(), 300u);
  EXPECT_TRUE(tags[299]);
  EXPECT_TRUE(tags[289]);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), true), 2);
  EXPECT_EQ(shown(33, 46, 10).front(), "AREA281");
  EXPECT_EQ(shown(33, 46, 10)[290 - 281], "AREA290*");
}

TEST_F(TagListTest, MonochromeColours) {
  run(numbered(3), {}, false);
  EXPECT_EQ(attribute(34, 7), 0x0F);
  EXPECT_EQ(attribute(35, 8), 0x0F);
  EXPECT_EQ(attribute(35, 9), 0x07);
}

// The key-and-mouse reader on a terminal's input: motion steps, the wheel, the buttons.
TEST(InputReader, KeysMouseStepsWheelAndButtons) {
  auto fake = std::make_unique<platform::FakeTerminal>();
  std::shared_ptr<platform::FakeTerminal::Log> terminal = fake->log();
  console::Console console;
  console.startScreen(std::move(fake));
  console::Mouse mouse(console);
  console::Keyboard keyboard(console, mouse);
  ASSERT_TRUE(mouse.mousePresent());
  auto events = [&](std::vector<std::string> input, int count) {
    for (std::string& chunk : input) terminal->input.push_back(chunk);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(readInputEvent(keyboard, mouse));
    return out;
  };
  mouse.setMouseReporting(true);
  EXPECT_EQ(events({"x", "\x1b[B", "\x1b[15~"}, 3), (std::vector<int>{'x', kDown, 191}));
  // The first report only sets the reference; two rows down is one step, one row is none.
  EXPECT_EQ(events({"\x1b[<35;10;5M", "\x1b[<35;10;7M", "\x1b[<35;10;8Mq"}, 2),
            (std::vector<int>{kMouseDown, 'q'}));
  EXPECT_EQ(events({"\x1b[<35;10;8M\x1b[<35;10;6M"}, 1), (std::vector<int>{kMouseUp}));
  EXPECT_EQ(events({"\x1b[<35;13;6M"}, 1),
            (std::vector<int>{kMouseRight}));  // each call starts centred
  EXPECT_EQ(events({"\x1b[<35;10;6M"}, 1), (std::vector<int>{kMouseLeft}));
  EXPECT_EQ(events({"\x1b[<64;10;6M\x1b[<64;10;6M\x1b[<65;10;6M"}, 3),
            (std::vector<int>{kMouseUp, kMouseUp, kMouseDown}));  // one step a notch of the wheel
  EXPECT_EQ(events({"\x1b[<0;10;6M\x1b[<0;10;6m"}, 1), (std::vector<int>{kLeftButton}));
  EXPECT_EQ(events({"\x1b[<2;10;6M", "\x1b[<2;10;6m", "z"}, 2),
            (std::vector<int>{kRightButton, 'z'}));
  EXPECT_EQ(events({"\x1b[24~"}, 0), (std::vector<int>{}));  // F12: no PC code, passed over
  EXPECT_EQ(events({"k"}, 1), (std::vector<int>{'k'}));
  mouse.setMouseReporting(false);
  EXPECT_NE(terminal->output.find("\x1b[?1003h\x1b[?1006h"), std::string::npos);
  EXPECT_NE(terminal->output.find("\x1b[?1006l\x1b[?1003l"), std::string::npos);
}

}  // namespace
}  // namespace tagger
