// Terminal input bytes as the PC's keyboard and mouse driver would give them: a character,
// an extended key (0 and a scan code on the PC), or a mouse report. Pure: fed a buffer, it
// says what its first event is and how many bytes that took, or that more bytes are needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

/// An SGR mouse report, ESC [ < b ; x ; y M (press or motion) or m (release).
struct MouseReport {
  int buttons = 0;  // b: bits 0-1 the button, 32 motion, 64 the wheel
  int column = 0;   // from 1
  int row = 0;
  bool release = false;
};

struct DecodedInput {
  enum class Kind {
    needMore,     // the bytes so far begin a sequence: wait for more
    character,    // code is the character (code page 437)
    extendedKey,  // code is the PC scan code
    mouse,
    dropped,  // a sequence no key stands for: length bytes consumed, nothing to report
  };
  Kind kind = Kind::needMore;
  std::size_t length = 0;
  std::uint8_t code = 0;
  MouseReport mouse;
};

/// The first event in bytes. atRest: nothing more has arrived for a while, so a lone ESC is
/// the Esc key and an unfinished sequence is dropped rather than waited for.
DecodedInput decodeInput(std::string_view bytes, bool atRest);

}  // namespace console
