#include "console/direct_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/cell_buffer.h"
#include "console/crunched_image.h"

namespace console {
namespace {

constexpr Cell kUntouched{'~', 0x5A};

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { untouchAll(); }
  // Every cell back to the mark that shows it was not written.
  void untouchAll() { std::fill(screen.cells().begin(), screen.cells().end(), kUntouched); }
  Cell at(int column, int row) const { return screen.at(column, row); }
  int touched() const {
    int n = 0;
    for (const Cell& c : screen.cells()) n += c != kUntouched;
    return n;
  }
  CellBuffer screen{25};
};

TEST_F(ScreenTest, WriteTextFillsConsecutiveCells) {
  writeText(screen, 1, 1, 0x1E, std::string(85, 'a'));  // cut to 80
  EXPECT_EQ(touched(), 80);
  EXPECT_EQ(at(80, 1), (Cell{'a', 0x1E}));
  untouchAll();
  writeText(screen, 75, 5, 0x07, "0123456789");  // runs on into the next row
  EXPECT_EQ(at(75, 5).character, '0');
  EXPECT_EQ(at(80, 5).character, '5');
  EXPECT_EQ(at(1, 6).character, '6');
  EXPECT_EQ(at(4, 6).character, '9');
  EXPECT_EQ(touched(), 10);
  untouchAll();
  writeText(screen, 78, 25, 0x07, "abcdef");  // past the last cell: not written
  writeText(screen, 1, 0, 0x07, "zz");        // before the first one
  EXPECT_EQ(touched(), 3);
}

TEST_F(ScreenTest, AttributesAndRuns) {
  EXPECT_EQ(makeAttribute(15, 4), 79);
  EXPECT_EQ(makeAttribute(7, 1), 23);
  EXPECT_EQ(makeAttribute(16, 0), 16);  // unmasked: spills into the background
  EXPECT_EQ(makeAttribute(0, 8), 128);
  EXPECT_EQ(repeatChar(0, 'x').view(), "");
  EXPECT_EQ(repeatChar(80, 'x').view(), std::string(80, 'x'));
  EXPECT_EQ(repeatChar(81, 'x').view(), "x");
  EXPECT_EQ(repeatChar(255, 'x').view(), "x");
}

TEST_F(ScreenTest, ClearRegion) {
  clearRegion(screen, 70, 3, 100, 4, 7, 1);  // right cut to 80
  EXPECT_EQ(at(70, 3), (Cell{' ', 0x17}));
  EXPECT_EQ(at(80, 4), (Cell{' ', 0x17}));
  EXPECT_EQ(at(1, 5), kUntouched);
  EXPECT_EQ(touched(), 22);
  untouchAll();
  clearRegion(screen, 10, 5, 9, 5, 7, 0);   // right left of left: a count of 0
  clearRegion(screen, 10, 6, 8, 6, 7, 0);   // -1 as a byte is 255: one cell
  clearRegion(screen, 10, 8, 20, 7, 7, 0);  // top below bottom: nothing
  EXPECT_EQ(touched(), 1);
  EXPECT_EQ(at(10, 6), (Cell{' ', 0x07}));
}

TEST_F(ScreenTest, DrawFrameOutlinesOnly) {
  drawFrame(screen, 10, 5, 20, 8, 14, 1, 1);
  EXPECT_EQ(at(10, 5), (Cell{218, 0x1E}));
  for (int column = 11; column <= 19; ++column) {
    EXPECT_EQ(at(column, 5), (Cell{196, 0x1E}));
    EXPECT_EQ(at(column, 8), (Cell{196, 0x1E}));
  }
  EXPECT_EQ(at(20, 5), (Cell{191, 0x1E}));
  for (int row : {6, 7}) {
    EXPECT_EQ(at(10, row), (Cell{179, 0x1E}));
    EXPECT_EQ(at(20, row), (Cell{179, 0x1E}));
    EXPECT_EQ(at(15, row), kUntouched);
  }
  EXPECT_EQ(at(10, 8), (Cell{192, 0x1E}));
  EXPECT_EQ(at(20, 8), (Cell{217, 0x1E}));
  EXPECT_EQ(touched(), 2 * 11 + 4);

  struct Style {
    std::int16_t style;
    std::uint8_t corner, horizontal, side;
  };
  for (Style s : {Style{0, 32, 32, 32}, Style{2, 201, 205, 186}, Style{3, 214, 196, 186},
                  Style{4, 213, 205, 179}, Style{219, 219, 219, 219}}) {
    untouchAll();
    drawFrame(screen, 1, 1, 4, 3, 7, 0, s.style);
    EXPECT_EQ(at(1, 1).character, s.corner) << s.style;
    EXPECT_EQ(at(2, 3).character, s.horizontal) << s.style;
    EXPECT_EQ(at(4, 2).character, s.side) << s.style;
  }
  untouchAll();
  drawFrame(screen, 5, 5, 6, 6, 7, 0, 1);  // no run between the corners, no sides
  EXPECT_EQ(touched(), 4);
  EXPECT_EQ(at(6, 5).character, 191);
}

TEST_F(ScreenTest, VerticalLines) {
  drawVerticalLine(screen, 5, 9, 7, 14, 1, 2);
  for (int row = 7; row <= 9; ++row) EXPECT_EQ(at(5, row), (Cell{186, 0x1E}));
  EXPECT_EQ(touched(), 3);
  untouchAll();
  drawVerticalLine(screen, 5, 4, 4, 7, 0, 6);
  EXPECT_EQ(touched(), 1);
  EXPECT_EQ(at(5, 4).character, 179);
  for (auto [style, ch] : std::vector<std::pair<int, int>>{
           {0, 32}, {1, 179}, {3, 186}, {8, 179}, {9, 186}, {65, 65}}) {
    drawVerticalLine(screen, 1, 1, 1, 7, 0, static_cast<std::uint8_t>(style));
    EXPECT_EQ(at(1, 1).character, ch) << style;
  }
}

TEST_F(ScreenTest, CrunchedImageCodes) {
  auto draw = [this](std::vector<std::uint8_t> bytes, int destination = 0) {
    drawCrunchedImage(screen, bytes, destination);
  };
  draw({});
  EXPECT_EQ(touched(), 0);

  draw({14, 17, 'A', 25, 0, 26, 255, 'x'});  // a run of 0 puts one cell, of 255 puts 256
  EXPECT_EQ(at(1, 1), (Cell{'A', 0x1E}));
  EXPECT_EQ(at(2, 1), (Cell{' ', 0x1E}));
  EXPECT_EQ(at(3, 1), (Cell{'x', 0x1E}));
  EXPECT_EQ(at(18, 4), (Cell{'x', 0x1E}));  // cell 258 is the last of the run
  EXPECT_EQ(at(19, 4), kUntouched);

  untouchAll();
  draw({26, 0, 24, 12, 27, 'b', 20, 'c', 3, 'd', 27, 27, 'e', 28, 29, 30, 31, 27, 'f'});
  EXPECT_EQ(at(1, 1), (Cell{24, 0x00}));  // only a run puts a code below 32
  EXPECT_EQ(at(2, 1), (Cell{'b', 0x8C}));
  EXPECT_EQ(at(3, 1), (Cell{'c', 0xCC}));  // background keeps foreground and blink
  EXPECT_EQ(at(4, 1), (Cell{'d', 0xC3}));  // foreground keeps background and blink
  EXPECT_EQ(at(5, 1), (Cell{'e', 0xC3}));  // two toggles restore
  EXPECT_EQ(at(6, 1), (Cell{'f', 0x43}));  // 28-31 change nothing
  EXPECT_EQ(touched(), 6);

  untouchAll();
  draw({'a', 24, 'b', 24, 24, 'c'}, 2 * 80 + 4);  // new lines return to the destination column
  EXPECT_EQ(at(5, 3).character, 'a');
  EXPECT_EQ(at(5, 4).character, 'b');
  EXPECT_EQ(at(5, 6).character, 'c');

  untouchAll();
  std::vector<std::uint8_t> pastTheEnd(30, 24);
  pastTheEnd.push_back('z');
  draw(pastTheEnd);  // the line start moves past row 25; nothing is written there
  EXPECT_EQ(touched(), 0);

  untouchAll();
  draw({'a', 25});  // the length ends inside a run: no cell for it
  draw({'b', 26, 3}, 1);
  EXPECT_EQ(touched(), 2);
}

}  // namespace
}  // namespace console
