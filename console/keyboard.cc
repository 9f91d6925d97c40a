#include "console/keyboard.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <deque>
#include <string>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/mouse.h"
#include "platform/process.h"

namespace console {
namespace {

// A lone ESC is the Esc key once nothing has followed it for this long.
constexpr int kEscapeWaitMs = 100;
constexpr std::uint8_t kCtrlC = 3;

using Clock = std::chrono::steady_clock;

struct Keyboard {
  std::string pending;            // bytes of a sequence not yet complete
  Clock::time_point lastArrival;  // when the last of them came
  std::deque<std::uint8_t> keys;  // the PC's key codes, extended keys as 0 and the scan code
};

Keyboard& keyboard() {
  static Keyboard state;
  return state;
}

void decodePending(bool atRest) {
  Keyboard& k = keyboard();
  while (!k.pending.empty()) {
    InputEvent event = decodeInput(k.pending, atRest);
    if (event.kind == InputEvent::Kind::needMore) return;
    switch (event.kind) {
      case InputEvent::Kind::character:
        if (event.code == kCtrlC) {
          // Keys come without the terminal's own signals: Ctrl-C is this byte.
          platform::setBreakPending(true);
        } else {
          k.keys.push_back(event.code);
        }
        break;
      case InputEvent::Kind::extendedKey:
        k.keys.push_back(0);
        k.keys.push_back(event.code);
        break;
      case InputEvent::Kind::mouse:
        noteMouseReport(event.mouse);
        break;
      default:
        break;
    }
    k.pending.erase(0, event.length);
  }
}

// Reads what arrives within timeoutMs (-1: no limit). End of input is a failed read.
void pump(int timeoutMs) {
  platform::Terminal* t = terminal();
  if (t == nullptr) platform::ioFailure(100);
  Keyboard& k = keyboard();
  int wait = timeoutMs;
  if (!k.pending.empty()) {
    auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - k.lastArrival);
    int left = std::max(0, kEscapeWaitMs - static_cast<int>(since.count()));
    wait = timeoutMs < 0 ? left : std::min(timeoutMs, left);
  }
  char buffer[256];
  int got = t->read(buffer, wait);
  platform::checkBreak();
  if (got < 0) platform::ioFailure(100);
  if (got == 0) {
    if (!k.pending.empty() &&
        Clock::now() - k.lastArrival >= std::chrono::milliseconds(kEscapeWaitMs)) {
      decodePending(true);
    }
    return;
  }
  k.pending.append(buffer, static_cast<std::size_t>(got));
  k.lastArrival = Clock::now();
  decodePending(false);
  platform::checkBreak();
}

}  // namespace

void setKeyMode(bool on) {
  if (platform::Terminal* t = terminal()) t->setRawInput(on);
  if (!on) keyboard() = Keyboard{};
}

bool keyWaiting() {
  if (keyboard().keys.empty()) pump(0);
  return !keyboard().keys.empty();
}

std::uint8_t readKey() {
  Keyboard& k = keyboard();
  while (k.keys.empty()) waitForInput(-1);
  std::uint8_t key = k.keys.front();
  k.keys.pop_front();
  return key;
}

void waitForInput(int timeoutMs) {
  flush();
  if (!keyboard().keys.empty()) return;
  pump(timeoutMs);
}

void delay(int milliseconds) {
  flush();
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pump(static_cast<int>(left.count()));
  }
}

}  // namespace console
