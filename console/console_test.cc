#include "console/console.h"

#include <gtest/gtest.h>

#include "console/glyphs.h"
#include "platform/process.h"

namespace console {
namespace {

class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string* out) : out_(out) {}
  void write(std::string_view bytes) override { out_->append(bytes); }

 private:
  std::string* out_;
};

class ConsoleTest : public ::testing::Test {
 protected:
  void usePlain() { useRenderer(makePlainRenderer(std::make_unique<StringSink>(&out))); }
  void useTerminal() { useRenderer(makeTerminalRenderer(std::make_unique<StringSink>(&out))); }
  void SetUp() override {
    usePlain();
    setAttribute(0x07);
  }
  void TearDown() override { useRenderer(makeRendererFor(1)); }
  std::string out;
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
    setAttribute(c.before);
    pipeWrite(c.text);
    flush();
    EXPECT_EQ(currentAttribute(), c.after) << c.text;
    EXPECT_EQ(out, c.written) << c.text;
  }
}

TEST_F(ConsoleTest, ForegroundAndBackgroundValues) {
  setAttribute(0x17);
  setForeground(140);  // 128 + 12: blinking light red
  EXPECT_EQ(currentAttribute(), 0x9C);
  setForeground(0x2E);  // bits above 3 set: low four bits and blink
  EXPECT_EQ(currentAttribute(), 0x9E);
  setBackground(0x0F);
  EXPECT_EQ(currentAttribute(), 0xFE);
  setForeground(7);
  EXPECT_EQ(currentAttribute(), 0x77);
}

TEST_F(ConsoleTest, PlainRendererWritesUtf8LinesOnly) {
  clearScreen();
  pipeWrite("|09Quendral Tessaline Compiler 7.0\xE2\r\n");
  pipeWrite("|12\xFE |10Updating X\x1B[2J\r\n");
  moveCursor(1, 15);
  writeString("half");
  moveCursor(7, 2);
  writeString(
      "\x07\x08"
      "done");
  renderer().finish();
  EXPECT_EQ(out,
            "Quendral Tessaline Compiler 7.0\u0393\n"
            "\u25A0 Updating X\u2190[2J\n"
            "half\n"
            "done\n");
}

TEST_F(ConsoleTest, TerminalRendererMapsPcColoursToAnsi) {
  useTerminal();
  setAttribute(0x4F);  // white on red
  writeString("A");
  setAttribute(0x01);  // blue on black
  writeString("B\xDA");
  setAttribute(0x8C);  // blinking light red
  writeString("C");
  writeLineEnd();
  EXPECT_EQ(out, "\x1b[0;97;41mA\x1b[0;34;40mB\u250C\x1b[0;91;40;5mC\r\n");
  out.clear();
  setCursorVisible(false);
  moveCursor(1, 15);
  clearScreen();
  renderer().finish();
  EXPECT_EQ(out, "\x1b[?25l\x1b[15;1H\x1b[2J\x1b[H\x1b[0m\x1b[?25h");
}

TEST(Glyphs, CodePage437ToUnicode) {
  EXPECT_EQ(toUtf8("\xC9\xCD\xBB\xE2\xFB\xB0 A"), "\u2554\u2550\u2557\u0393\u221A\u2591 A");
  EXPECT_EQ(toUtf8(std::string("\x00\x01\x1B\x7F\xFF", 5)), " \u263A\u2190\u2302\u00A0");
  for (int c = 32; c < 127; ++c) EXPECT_EQ(glyphOf(static_cast<std::uint8_t>(c)), char32_t(c));
}

TEST_F(ConsoleTest, CtrlCIsNoticedAtTheNextOutput) {
  platform::setBreakPending(true);
  EXPECT_THROW(writeString("x"), platform::BreakRequest);
  EXPECT_FALSE(platform::breakPending());
  writeString("y");
  flush();
  EXPECT_EQ(out, "y");
}

}  // namespace
}  // namespace console
