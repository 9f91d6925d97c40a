// The console: character output in a current attribute at the cursor, with pipe colour
// codes. On a terminal it writes into the screen's cells and a renderer shows them; without
// one (a nightly job, a pipe) it writes plain UTF-8 lines and no screen at all. The run makes
// one and passes it to whatever writes to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "console/cell_buffer.h"
#include "console/console_output.h"
#include "console/plain_log.h"
#include "console/text_screen.h"
#include "platform/terminal.h"

namespace console {

class Console {
 public:
  /// Plain lines to standard output until one of the start functions is called.
  Console();
  /// The end of the console: the terminal shows the last frame and is left as it was found.
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// Screens on fd when it is a terminal that can draw them, else plain lines. Whatever the
  /// console showed before is finished first; the text screen is kept.
  void startOn(int fd);
  void startScreen(std::unique_ptr<platform::Terminal> terminal);
  /// Plain lines to the sink; error lines to errorSink when one is given.
  void startPlain(std::unique_ptr<ByteSink> sink, std::unique_ptr<ByteSink> errorSink = nullptr);

  /// Whether the screens (status, help, fatal error, tagger) are drawn: a terminal is there.
  bool screensDrawn() const { return output_->terminal() != nullptr; }
  /// The terminal the screens are drawn on, for keys and mouse; null without one.
  platform::Terminal* terminal() { return output_->terminal(); }
  /// Whether colours can be shown: false under a non-empty NO_COLOR.
  bool colourDisplay() const { return colour_; }

  /// The text screen that direct writing and pictures draw into.
  CellBuffer& cells() { return screen_.cells(); }
  const Cursor& cursor() const { return screen_.cursor(); }
  /// The screen's rows: the terminal's at the first screen start, at least 25.
  std::uint8_t rows() const { return static_cast<std::uint8_t>(screen_.rows()); }

  /// Bits 0-3 foreground, 4-6 background, 7 blink.
  std::uint8_t currentAttribute() const { return attribute_; }
  void setAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  /// A value with any of bits 4 to 7 set gives its low four bits with blink added.
  void setForeground(std::uint8_t colour);
  void setBackground(std::uint8_t colour);

  /// Writes the text in the current attribute; "|" and two characters giving 0 to 15 set
  /// the foreground, 16 to 23 the background. A bar is never written.
  void pipeWrite(std::string_view text);
  /// Writes the text as it is, bars included.
  void writeString(std::string_view text);
  /// A text the board's users wrote (names, descriptions, configuration values): every byte
  /// is shown as its glyph, so that a CR, BS or BEL in it never moves the cursor or rings.
  void writeHostText(std::string_view text);
  void writeLineEnd();

  /// Clears the console's window in the current attribute; the cursor goes to its top left.
  void clearScreen();
  /// To (column, row) of the console's window; a place outside the window is ignored.
  void moveCursor(std::uint8_t column, std::uint8_t row);
  /// The normal cursor shape, or none.
  void setCursorVisible(bool visible);
  /// The console writes and scrolls inside these screen columns and rows from now on; the
  /// cursor goes to the window's top left.
  void setWindow(int left, int top, int right, int bottom);

  /// Lines written from now on wrap at the terminal's right edge where it is narrower than
  /// the screen, so that a message loses nothing to the edge; the cursor stays where it is.
  /// For the lines below the pictures, once nothing is written into a picture any more.
  void wrapAtTerminalWidth();
  /// The cursor to column 1 below everything the screen shows (plain lines: a new line).
  void moveBelowDrawing() {
    output_->moveBelowDrawing();
    output_->changed();
  }
  /// Lines written from now on are error lines, or no longer (see ConsoleOutput).
  void errorLines(bool on) { output_->errorLines(on); }
  /// --quiet: without a terminal, only error lines are written at all.
  void setQuiet(bool quiet) { quiet_ = quiet; }
  /// The locale's character set is not UTF-8: screens and lines go in ASCII and the
  /// terminal's line-drawing set. Before the console starts.
  void setEightBit(bool eightBit) { eightBit_ = eightBit; }
  bool quiet() const { return quiet_; }

  /// Brings the terminal up to date now: before a key wait, before another program runs.
  void flush() { output_->flush(); }
  /// Another program wrote to the terminal: what it shows is no longer known.
  void terminalTouched() { output_->touched(); }
  /// The terminal shows the last frame and is left as it was found; plain lines end.
  void finish();

 private:
  void putChar(std::uint8_t ch);
  void replaceOutput(std::unique_ptr<ConsoleOutput> output);

  std::uint8_t attribute_ = 0x07;
  bool colour_ = true;
  bool sizedByTerminal_ = false;
  bool finished_ = false;
  bool quiet_ = false;
  bool eightBit_ = false;
  TextScreen screen_;
  std::unique_ptr<ConsoleOutput> output_;
};

}  // namespace console
