/*
 * Turns the bytes the terminal sends into a queue of PC key codes that callers take out one at a
 * time. All reading goes through pump, which feeds the bytes to the key stream; the stream calls
 * take for each event, and take queues keys, passes on mouse reports and turns Ctrl-C and Ctrl-Z
 * into requests. A sequence cut off at the end of one read stays in the stream, so a later pump
 * completes it or gives it up.
 */
#include "console/keyboard.h"

#include <algorithm>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/mouse.h"
#include "platform/process.h"
#include "platform/signal_state.h"

namespace console {
namespace {

// A lone ESC is the Esc key once nothing has followed it for this long.
constexpr int kEscapeWaitMs = 100;
constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kCtrlZ = 26;

}  // namespace

void Keyboard::take(const DecodedInput& event) {
  switch (event.kind) {
    case DecodedInput::Kind::character:
      if (event.code == kCtrlC) {
        // Keys come without the terminal's own signals: Ctrl-C is this byte.
        platform::requestBreak();
      } else if (event.code == kCtrlZ) {
        platform::requestStop();  // and Ctrl-Z this one
      } else {
        keys_.push_back(event.code);
      }
      break;
    case DecodedInput::Kind::extendedKey:
      // Two entries, so readKey gives 0 first and the scan code on its next call: cursor up is 0,
      // then 72.
      keys_.push_back(0);
      keys_.push_back(event.code);
      break;
    case DecodedInput::Kind::mouse:
      mouse_.noteMouseReport(event.mouse);
      break;
    default:
      break;
  }
}

// Reads what arrives within timeoutMs (-1: no limit). End of input is a failed read.
void Keyboard::pump(int timeoutMs) {
  platform::Terminal* t = console_.terminal();
  if (t == nullptr) platform::ioFailure(100);
  int wait = timeoutMs;
  if (input_.waiting()) {
    auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastArrival_);
    int left = std::max(0, kEscapeWaitMs - static_cast<int>(since.count()));
    // With 30 ms gone since the last bytes, 70 are left: a timeout of -1 becomes 70, one of 50
    // stays 50.
    wait = timeoutMs < 0 ? left : std::min(timeoutMs, left);
  }
  char buffer[256];
  int got = t->read(buffer, wait);
  platform::checkBreak();
  if (got < 0) platform::ioFailure(100);
  auto take = [this](const DecodedInput& event) { this->take(event); };
  if (got == 0) {
    if (input_.waiting() &&
        Clock::now() - lastArrival_ >= std::chrono::milliseconds(kEscapeWaitMs)) {
      input_.rest(take);
    }
    return;
  }
  lastArrival_ = Clock::now();
  input_.feed(std::string_view(buffer, static_cast<std::size_t>(got)), take);
  // A Ctrl-C among these bytes has just requested a break; without this check it would go
  // unnoticed until the next pump.
  platform::checkBreak();
}

void Keyboard::setKeyMode(bool on) {
  if (platform::Terminal* t = console_.terminal()) t->setRawInput(on);
  if (!on) {
    input_.clear();
    keys_.clear();
    lastArrival_ = Clock::time_point{};
  }
}

bool Keyboard::keyWaiting() {
  if (keys_.empty()) pump(0);
  return !keys_.empty();
}

std::uint8_t Keyboard::readKey() {
  while (keys_.empty()) waitForInput(-1);
  std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void Keyboard::waitForInput(int timeoutMs) {
  console_.flush();
  if (!keys_.empty()) return;
  pump(timeoutMs);
}

void Keyboard::delay(int milliseconds) {
  console_.flush();
  auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return;
    // pump returns as soon as anything arrives, so the time left is worked out again each round.
    pump(static_cast<int>(left.count()));
  }
}

}  // namespace console
