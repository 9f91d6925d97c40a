// Where the console's characters go: the screen of a terminal, or plain lines. The console
// keeps the attribute and the text screen; an output decides what of it is shown.
#pragma once

#include <cstdint>

#include "platform/terminal.h"

namespace console {

class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  /// The terminal the screens are drawn on; null for plain lines.
  virtual platform::Terminal* terminal() = 0;
  /// One character of code page 437 at the cursor.
  virtual void put(std::uint8_t ch, std::uint8_t attribute) = 0;
  /// The same, but a control byte too is only its glyph: it never moves the cursor.
  virtual void putGlyph(std::uint8_t ch, std::uint8_t attribute) = 0;
  virtual void clear(std::uint8_t attribute) = 0;
  virtual void moveCursor(std::uint8_t column, std::uint8_t row) = 0;
  /// The screen changed: shown at once, or with the next frame when frames come too fast.
  virtual void changed() = 0;
  /// Brings the terminal or the stream up to date now.
  virtual void flush() = 0;
  /// Another program wrote to the terminal: what it shows is no longer known.
  virtual void touched() = 0;
  /// The lines written from now on are error lines, or no longer: without a terminal they
  /// go to standard error, each behind "vorn: ". A screen shows them as any other.
  virtual void errorLines(bool) {}
  /// The cursor below everything drawn, for the last words of a run and the prompt.
  virtual void moveBelowDrawing() {}
  /// The last of this output: its last frame or line, and the terminal left as found.
  virtual void finish() = 0;
};

}  // namespace console
