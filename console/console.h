// The console: character output in a current attribute at the cursor, with pipe colour
// codes. On a terminal it writes into the screen's cells and a renderer shows them; without
// one (a nightly job, a pipe) it writes plain UTF-8 lines and no screen at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "console/plain_log.h"
#include "platform/terminal.h"

namespace console {

/// The console stream: screens on fd when it is a terminal that can draw them, else plain
/// lines. Whatever the console showed before is finished first.
void startOn(int fd);
void startScreen(std::unique_ptr<platform::Terminal> terminal);
void startPlain(std::unique_ptr<ByteSink> sink);

/// Whether the screens (status, help, fatal error, tagger) are drawn: a terminal is there.
bool screensDrawn();
/// The terminal the screens are drawn on, for reading keys; null without one.
platform::Terminal* terminal();

/// Bits 0-3 foreground, 4-6 background, 7 blink.
std::uint8_t currentAttribute();
void setAttribute(std::uint8_t attribute);

/// A value with any of bits 4 to 7 set gives its low four bits with blink added.
void setForeground(std::uint8_t colour);
void setBackground(std::uint8_t colour);

/// Writes the text in the current attribute; "|" and two characters giving 0 to 15 set
/// the foreground, 16 to 23 the background. A bar is never written.
void pipeWrite(std::string_view text);
/// Writes the text as it is, bars included.
void writeString(std::string_view text);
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

/// Brings the terminal up to date now: before a key wait, before another program runs.
void flush();
/// Another program wrote to the terminal: what it shows is no longer known.
void terminalTouched();
/// The end of the process: the terminal shows the last frame and is left as it was found.
void finish();

}  // namespace console
