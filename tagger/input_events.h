// The tag list's input events: a character 1-255, an extended key as scan + 128 (or + 6 for
// scan codes 128-140), and the mouse's steps and buttons.
#pragma once

#include <cstdint>
#include <functional>

namespace tagger {

enum InputEvent : std::uint8_t {
  kEnter = 13,
  kEsc = 27,
  kSpace = 32,
  kMouseUp = 128,
  kMouseDown = 129,
  kMouseLeft = 130,
  kMouseRight = 131,
  kRightButton = 132,
  kLeftButton = 133,
  kHome = 199,  // scan code 71
  kUp = 200,
  kPageUp = 201,
  kEnd = 207,
  kDown = 208,
  kPageDown = 209,
};

/// Gives the next event, waiting until one is there.
using EventSource = std::function<std::uint8_t()>;

/// The event code of an extended key's scan code, or 0 when it has none.
std::uint8_t extendedKeyEvent(std::uint8_t scan);

}  // namespace tagger
