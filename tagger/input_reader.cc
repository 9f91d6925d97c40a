#include "tagger/input_reader.h"

namespace tagger {

std::uint8_t extendedKeyEvent(std::uint8_t scan) {
  if (scan == 15 || (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
      (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 73) ||
      scan == 75 || scan == 77 || (scan >= 79 && scan <= 127)) {
    return static_cast<std::uint8_t>(scan + 128);
  }
  if (scan >= 128 && scan <= 140) return static_cast<std::uint8_t>(scan + 6);
  return 0;
}

namespace {

constexpr int kCentreColumn = 40, kCentreRow = 13;

// The event the mouse gives, 0 when none: a button, else a step away from the centre.
std::uint8_t mouseEvent(console::Keyboard& keyboard, console::Mouse& mouse) {
  std::uint8_t code = 0;
  console::MouseState state = mouse.readMouse();
  if (state.button == 1 || state.button == 2) {
    code = state.button == 1 ? kLeftButton : kRightButton;
    keyboard.delay(200);
    while (mouse.takeButtonPresses(state.button == 1 ? 0 : 1)) {
    }
  }
  int rowThreshold = mouse.mouseRowThreshold();
  int columnThreshold = mouse.mouseColumnThreshold();
  if (state.row - kCentreRow > rowThreshold) {
    code = kMouseDown;
  } else if (kCentreRow - state.row > rowThreshold) {
    code = kMouseUp;
  } else if (state.column - kCentreColumn > columnThreshold) {
    code = kMouseRight;
  } else if (kCentreColumn - state.column > columnThreshold) {
    code = kMouseLeft;
  }
  return code;
}

}  // namespace

std::uint8_t readInputEvent(console::Keyboard& keyboard, console::Mouse& mouse) {
  bool present = mouse.mousePresent();
  if (present) mouse.placeMouse(kCentreColumn, kCentreRow);
  std::uint8_t code = 0;
  // The PC polled in a busy loop; here the wait is on the terminal, which wakes at input.
  for (;;) {
    bool keyThere = keyboard.keyWaiting();  // reads what has arrived, mouse reports too
    if (present) code = mouseEvent(keyboard, mouse);
    if (code != 0 || keyThere) break;
    keyboard.waitForInput(-1);
  }
  if (code != 0) return code;
  for (;;) {
    std::uint8_t key = keyboard.readKey();
    if (key != 0) return key;
    if (std::uint8_t event = extendedKeyEvent(keyboard.readKey()); event != 0) return event;
  }
}

}  // namespace tagger
