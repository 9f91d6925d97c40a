// The key-and-mouse reader of the tag list: keys as events, and the mouse as steps away from
// the screen's centre and button presses.
#pragma once

#include <cstdint>

#include "console/keyboard.h"
#include "console/mouse.h"
#include "tagger/input_events.h"

namespace tagger {

/// Waits until one event is there and returns it.
std::uint8_t readInputEvent(console::Keyboard& keyboard, console::Mouse& mouse);

}  // namespace tagger
