#include "console/console.h"

#include <gtest/gtest.h>

#include <csignal>

#include "console/cell_buffer.h"
#include "console/glyphs.h"
#include "platform/fake_terminal.h"
#include "platform/process.h"
#include "platform/signal_state.h"
#include "tools/cell_text.h"
#include "tools/console_fixture.h"
#include "tools/failing_rows.h"

namespace console {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() { console.startPlain(std::make_unique<fixture::StringSink>(&out)); }
  void useScreen() {
    auto fake = std::make_unique<platform::FakeTerminal>();
    terminal = fake->log();
    console.startScreen(std::move(fake));
    console.clearScreen();
  }
  std::string rowText(int row) { return fixture::rowText(console.cells(), row); }
  std::string out;
  Console console;
  std::shared_ptr<platform::FakeTerminal::Log> terminal;
};

TEST_F(ConsoleTest, PipeCodesSetColoursAndAreNeverWritten) {
  struct Case {
    std::string text;
    std::uint8_t before, after;
    std::string written;
  };
  const Case cases[] = {
      {"|12red", 0x07, 0x0C, "red"},
      {"|17x", 0x07, 0x17, "x"},
      {"end|", 0x07, 0x07, "end"},   // a bar at the end changes nothing
      {"end|1", 0x07, 0x01, "end"},  // bar and one digit: foreground 1
      {"|24|99|0A|-1|  a", 0x07, 0x07, "a"},
      {"| 5a", 0x07, 0x05, "a"},  // the whole-number rules apply to the two
      {"|+5a", 0x07, 0x05, "a"},
      {"|$Fa", 0x07, 0x0F, "a"},
      {"|07", 0x8C, 0x07, ""},     // a foreground code clears the blink
      {"|16|23", 0x8C, 0xFC, ""},  // background codes leave it set
  };
  for (const Case& c : cases) {
    out.clear();
    console.setAttribute(c.before);
    console.pipeWrite(c.text);
    console.flush();
    EXPECT_EQ(console.currentAttribute(), c.after) << c.text;
    EXPECT_EQ(out, c.written) << c.text;
  }
}

TEST_F(ConsoleTest, ForegroundAndBackgroundValues) {
  console.setAttribute(0x17);
  console.setForeground(140);  // 128 + 12: blinking light red
  EXPECT_EQ(console.currentAttribute(), 0x9C);
  console.setForeground(0x2E);  // bits above 3 set: low four bits and blink
  EXPECT_EQ(console.currentAttribute(), 0x9E);
  console.setBackground(0x0F);
  EXPECT_EQ(console.currentAttribute(), 0xFE);
  console.setForeground(7);
  EXPECT_EQ(console.currentAttribute(), 0x77);
}

TEST_F(ConsoleTest, PlainRendererWritesUtf8LinesOnly) {
  console.clearScreen();
  console.pipeWrite("|09Quendral Tessaline Compiler 7.0\xE2\r\n");
  console.pipeWrite("|12\xFE |10Updating X\x1B[2J\r\n");
  console.moveCursor(1, 15);
  console.writeString("half");
  console.moveCursor(7, 2);
  console.writeString(
      "\x07\x08"
      "done");
  console.finish();
  EXPECT_EQ(out,
            "Quendral Tessaline Compiler 7.0\u0393\n"
            "\u25A0 Updating X\u2190[2J\n"
            "half\n"
            "done\n");
}

TEST_F(ConsoleTest, OnAScreenCharactersGoToTheCursorAndScrollTheWindow) {
  useScreen();
  console.setAttribute(0x1E);
  console.writeString("abc\bX\rY");
  EXPECT_EQ(rowText(1), "YbX");
  EXPECT_EQ(console.cells().at(2, 1), (Cell{'b', 0x1E}));
  console.writeLineEnd();
  console.writeString(std::string(82, 'w'));  // past column 80: column 1 of the next row
  EXPECT_EQ(rowText(2), std::string(80, 'w'));
  EXPECT_EQ(rowText(3), "ww");
  EXPECT_EQ(console.cursor().column, 3);

  console.moveCursor(1, 25);
  console.setAttribute(0x4F);
  console.writeString("bottom");
  console.writeLineEnd();  // at the bottom row the screen scrolls up, the new row in the attribute
  EXPECT_EQ(rowText(24), "bottom");
  EXPECT_EQ(rowText(1), std::string(80, 'w'));
  EXPECT_EQ(console.cells().at(40, 25), (Cell{' ', 0x4F}));
  EXPECT_EQ(console.cursor().row, 25);

  console.moveCursor(81, 1);  // outside the window: ignored
  EXPECT_EQ(console.cursor().row, 25);
  console.writeString("\x07");  // the bell does not move the cursor
  EXPECT_EQ(console.cursor().column, 1);
  EXPECT_TRUE(out.empty());  // nothing of a screen reaches the plain lines
}

// The board's users write names and descriptions: their control bytes are glyphs, on a
// screen and in the plain lines alike, and never move the cursor or ring the bell.
TEST_F(ConsoleTest, HostTextsShowControlBytesAsGlyphs) {
  console.writeHostText("\r\aAll OK\b\b\n.");
  console.writeLineEnd();
  console.flush();
  EXPECT_EQ(out, "\u266A\u2022All OK\u25D8\u25D8\u25D9.\n");

  useScreen();
  console.writeHostText("\r\aOK\b");
  EXPECT_EQ(console.cursor().column, 6);
  EXPECT_EQ(fixture::cellText(console.cells(), 1, 1, 5), "\r\aOK\b");
  console.flush();
  EXPECT_EQ(terminal->output.find('\a'), std::string::npos);
}

TEST_F(ConsoleTest, AWindowKeepsTheOutputInsideIt) {
  useScreen();
  console.setAttribute(0x07);
  console.setWindow(50, 9, 73, 10);
  console.writeString("Q1?");
  console.moveCursor(1, 2);
  console.writeString(std::string(25, 'x'));  // wraps inside the window, then scrolls it
  EXPECT_EQ(console.cells().at(50, 9).character, 'x');
  EXPECT_EQ(console.cells().at(73, 9).character, 'x');
  EXPECT_EQ(console.cells().at(50, 10).character, 'x');  // the 25th, after the scroll
  EXPECT_EQ(console.cells().at(51, 10).character, ' ');
  EXPECT_EQ(console.cells().at(49, 9).character, ' ');
  EXPECT_EQ(console.cells().at(74, 10).character, ' ');
  console.setWindow(1, 1, 80, 25);
}

TEST_F(ConsoleTest, TheTerminalIsRestoredOnceAtTheEnd) {
  useScreen();
  console.setCursorVisible(false);
  console.writeString("x");
  console.finish();
  EXPECT_EQ(terminal->restores, 1);
  EXPECT_NE(terminal->output.find("x"), std::string::npos);
}

TEST(Glyphs, CodePage437ToUnicode) {
  EXPECT_EQ(toUtf8("\xC9\xCD\xBB\xE2\xFB\xB0 A"), "\u2554\u2550\u2557\u0393\u221A\u2591 A");
  EXPECT_EQ(toUtf8(std::string("\x00\x01\x1B\x7F\xFF", 5)), " \u263A\u2190\u2302\u00A0");
  for (int c = 32; c < 127; ++c) EXPECT_EQ(glyphOf(static_cast<std::uint8_t>(c)), char32_t(c));
}

// Each byte, at each place of a run of plain ASCII of each length, turns into its glyph and
// no other byte does: the conversion takes plain ASCII eight bytes at a step, so that a
// byte the step misses or a run it cuts short would show here. The plain text around it is
// also each end of printable ASCII, where a sum that carried from one byte into the next
// would tip it over.
TEST(Glyphs, EveryByteAmongPlainTextBecomesItsGlyph) {
  fixture::FailingRows failing;
  for (char plain : {'a', ' ', '~'}) {
    for (int c = 0; c < 256; ++c) {
      for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
          std::string text(length, plain);
          text[at] = static_cast<char>(c);
          std::string expected;
          for (char byte : text) appendGlyph(expected, static_cast<std::uint8_t>(byte));
          if (toUtf8(text) != expected) {
            failing.add("byte " + std::to_string(c) + " at " + std::to_string(at) + " of " +
                        std::to_string(length) + " '" + plain + "'");
          }
        }
      }
    }
  }
  EXPECT_EQ(failing.count, 0) << "first: " << failing.first;
}

TEST(Glyphs, EveryByteButNulComesBackFromItsGlyph) {
  for (int c = 1; c < 256; ++c) {
    EXPECT_EQ(byteOfGlyph(glyphOf(static_cast<std::uint8_t>(c))), std::optional<std::uint8_t>(c))
        << c;
  }
  EXPECT_EQ(byteOfGlyph(U'\u20AC'), std::nullopt);  // the euro sign is not in the code page
}

TEST_F(ConsoleTest, CtrlCIsNoticedAtTheNextOutput) {
  platform::resetSignalState();
  platform::noteSignal(SIGINT);
  EXPECT_THROW(console.writeString("x"), platform::BreakRequest);
  EXPECT_FALSE(platform::breakPending());
  console.writeString("y");
  console.flush();
  EXPECT_EQ(out, "y");
}

}  // namespace
}  // namespace console
