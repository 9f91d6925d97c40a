#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include "console/frame_throttle.h"

namespace console {
namespace {

constexpr platform::TerminalSize k80x25{25, 80};

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TerminalRenderer, SendsOnlyWhatChanged) {
  CellBuffer screen;
  TerminalRenderer renderer(true);
  CursorView hidden{1, 1, false};
  std::string first = renderer.frame(screen, hidden, k80x25);
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J", 0), 0u);  // the first frame clears and paints all
  EXPECT_EQ(renderer.frame(screen, hidden, k80x25), "");

  screen.put(40, 12, Cell{0xDB, 0x1A});
  EXPECT_EQ(renderer.frame(screen, hidden, k80x25), "\x1b[12;40H\x1b[0;92;44m\u2588");
  screen.put(41, 12, Cell{'x', 0x1A});  // follows the last cell: no move, same colours
  EXPECT_EQ(renderer.frame(screen, hidden, k80x25), "x");

  renderer.invalidate();
  std::string again = renderer.frame(screen, hidden, k80x25);
  EXPECT_EQ(again.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_NE(again.find("\u2588x"), std::string::npos);
}

TEST(TerminalRenderer, CursorShapeAndPlace) {
  CellBuffer screen;
  TerminalRenderer renderer(true);
  std::string shown = renderer.frame(screen, CursorView{1, 24, true}, k80x25);
  EXPECT_TRUE(shown.ends_with("\x1b[24;1H\x1b[?25h"));
  EXPECT_EQ(renderer.frame(screen, CursorView{1, 24, true}, k80x25), "");
  EXPECT_EQ(renderer.frame(screen, CursorView{1, 24, false}, k80x25), "\x1b[?25l");
  screen.put(5, 5, Cell{'a', 0x07});  // in the colours the blanks were sent in: no SGR
  // A visible cursor goes back to its place after the cells are drawn.
  EXPECT_EQ(renderer.frame(screen, CursorView{7, 2, true}, k80x25), "\x1b[5;5Ha\x1b[2;7H\x1b[?25h");
}

TEST(TerminalRenderer, PcColoursInAnsiOrder) {
  TerminalRenderer colour(true);
  EXPECT_EQ(colour.sgr(0x4F), "\x1b[0;97;41m");    // white on red
  EXPECT_EQ(colour.sgr(0x01), "\x1b[0;34;40m");    // blue on black
  EXPECT_EQ(colour.sgr(0x36), "\x1b[0;33;46m");    // brown on cyan
  EXPECT_EQ(colour.sgr(0x8C), "\x1b[0;91;40;5m");  // blinking light red
  EXPECT_EQ(colour.sgr(0x78), "\x1b[0;90;47m");
  TerminalRenderer plain(false);  // NO_COLOR: no colour at all, bright as bold
  EXPECT_EQ(plain.sgr(0x4F), "\x1b[0;1m");
  EXPECT_EQ(plain.sgr(0x17), "\x1b[0m");
  EXPECT_EQ(plain.sgr(0x8C), "\x1b[0;1;5m");
}

TEST(TerminalRenderer, ASmallTerminalShowsTheTopLeftClipped) {
  CellBuffer screen;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) screen.put(column, row, Cell{'#', 0x07});
  }
  TerminalRenderer renderer(true);
  std::string frame = renderer.frame(screen, CursorView{70, 24, true}, {10, 40});
  EXPECT_EQ(count(frame, "#"), 400);
  EXPECT_EQ(frame.find("\x1b[11;"), std::string::npos);     // nothing below row 10
  EXPECT_EQ(frame.find(";41H"), std::string::npos);         // nor right of column 40
  EXPECT_EQ(frame.find("\x1b[24;70H"), std::string::npos);  // a cursor off the terminal stays put
}

TEST(TerminalRenderer, EveryCodeIsAGlyphNeverAControlByte) {
  CellBuffer screen;
  for (int c = 0; c < 256; ++c) screen.put(c, Cell{static_cast<std::uint8_t>(c), 0x07});
  TerminalRenderer renderer(true);
  std::string frame = renderer.frame(screen, CursorView{1, 1, false}, k80x25);
  int escapes = 0;
  for (unsigned char b : frame) {
    EXPECT_FALSE(b < 0x20 && b != 0x1B) << int(b);
    escapes += b == 0x1B;
  }
  EXPECT_EQ(count(frame, "\x1b["), escapes);  // every ESC starts a sequence of ours
}

TEST(FrameThrottle, AboutThirtyFramesASecond) {
  FrameThrottle throttle;
  FrameThrottle::Clock::time_point t0{};
  EXPECT_TRUE(throttle.due(t0));
  throttle.sent(t0);
  EXPECT_FALSE(throttle.due(t0 + std::chrono::milliseconds(20)));
  EXPECT_TRUE(throttle.due(t0 + std::chrono::milliseconds(34)));
}

}  // namespace
}  // namespace console
