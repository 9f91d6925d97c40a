// Keys from the terminal, as the PC's keyboard gave them: a character, or 0 followed by a
// scan code for an extended key. Mouse reports that arrive among the keys go to the mouse.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "console/key_stream.h"

namespace console {

class Console;
class Mouse;

class Keyboard {
 public:
  Keyboard(Console& console, Mouse& mouse) : console_(console), mouse_(mouse) {}

  /// Keys as typed, unechoed, one at a time, until off again.
  void setKeyMode(bool on);
  /// Whether a key can be read without waiting; reads what has arrived.
  bool keyWaiting();
  /// The next key, waiting for one. Ctrl-C ends the run as at a console output.
  std::uint8_t readKey();
  /// Waits until input arrives, at most timeoutMs; the terminal shows the frame first.
  void waitForInput(int timeoutMs);
  /// Waits the time, reading what arrives meanwhile.
  void delay(int milliseconds);

 private:
  using Clock = std::chrono::steady_clock;

  void take(const DecodedInput& event);
  void pump(int timeoutMs);

  Console& console_;
  Mouse& mouse_;
  KeyStream input_;
  Clock::time_point lastArrival_;  // when the last bytes came
  std::deque<std::uint8_t> keys_;  // the PC's key codes, extended keys as 0 and the scan code
};

}  // namespace console
