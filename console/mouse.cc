/*
 * Turns the terminal's mouse reports into a pointer place, held buttons and press counts for the
 * program to poll. noteMouseReport fills this state; readMouse and takeButtonPresses use parts of
 * it up, so a second call may answer differently from the first.
 */
#include "console/mouse.h"

#include "console/console.h"

namespace console {
namespace {

constexpr int kMotion = 32;
constexpr int kWheel = 64;

}  // namespace

Mouse::Mouse(Console& console) : console_(console) { present_ = detectMouse(); }

bool Mouse::detectMouse() {
  platform::Terminal* t = console_.terminal();
  return t != nullptr && t->inputIsTerminal();
}

MouseState Mouse::readMouse() {
  bool left = held_[0] || seen_[0];
  bool right = held_[1] || seen_[1];
  seen_[0] = seen_[1] = false;
  MouseState state;
  state.button = left && right ? 3 : left ? 1 : right ? 2 : 0;
  // The wheel step shifts only the row returned: with row_ at 13, one notch up reads as 11 and the
  // next read gives 13 again.
  int row = row_;
  if (!wheel_.empty()) {
    row += 2 * wheel_.front();
    wheel_.pop_front();
  }
  state.column = static_cast<std::uint16_t>(column_ < 1 ? 1 : column_);
  state.row = static_cast<std::uint16_t>(row < 1 ? 1 : row);
  return state;
}

void Mouse::placeMouse(std::uint16_t column, std::uint16_t row) {
  column_ = column;
  row_ = row;
}

bool Mouse::takeButtonPresses(std::uint16_t button) {
  if (button > 1) return false;
  bool any = presses_[button] > 0;
  presses_[button] = 0;
  return any;
}

void Mouse::setMouseReporting(bool on) {
  platform::Terminal* t = console_.terminal();
  if (t == nullptr) return;
  t->setMouseReporting(on);
  // The first report after a switch only sets the reference, so the pointer does not jump by the
  // distance moved meanwhile.
  haveReference_ = false;
}

void Mouse::noteMouseReport(const MouseReport& report) {
  if ((report.buttons & kWheel) != 0) {
    if ((report.buttons & kMotion) == 0 && !report.release) {
      wheel_.push_back((report.buttons & 1) == 0 ? -1 : 1);
    }
    return;
  }
  if (haveReference_) {
    // From column 40, reports at 10 and then 13 move the pointer to 43.
    column_ += report.column - lastColumn_;
    row_ += report.row - lastRow_;
  }
  haveReference_ = true;
  lastColumn_ = report.column;
  lastRow_ = report.row;
  if ((report.buttons & kMotion) != 0) return;
  int button = report.buttons & 3;
  int index = button == 0 ? 0 : button == 2 ? 1 : -1;  // the middle button is not used
  if (index < 0) return;
  if (report.release) {
    held_[index] = false;
  } else {
    held_[index] = true;
    seen_[index] = true;
    ++presses_[index];
  }
}

}  // namespace console
