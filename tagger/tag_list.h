// The tag list widget: short texts in a frame, a bar moved by keys and mouse, entries tagged
// with the space bar, ended by Enter, Esc or a mouse button. It draws straight into the
// screen and leaves its last drawing there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tagger {

/// One input event: a character 1-255, an extended key as scan + 128 (or + 6 for scan codes
/// 128-140), 128-131 mouse up, down, left, right, 132 the right button, 133 the left one.
using EventSource = std::function<std::uint8_t()>;

/// The key-and-mouse reader on the terminal: waits until one event is there.
std::uint8_t readInputEvent();
/// The event code of an extended key's scan code, or 0 when it has none.
std::uint8_t extendedKeyEvent(std::uint8_t scan);

/// Runs the widget over the entries (declared width w; only the first 80 characters of an
/// entry are used) and returns which are tagged, entry i at index i - 1.
std::vector<bool> runTagList(const std::vector<std::string>& entries, int width,
                             const EventSource& events);

}  // namespace tagger
