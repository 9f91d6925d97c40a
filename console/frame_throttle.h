// How often the terminal is sent a frame while the list is compiled: the status screen
// changes with every file record, far more often than anyone can read it.
#pragma once

#include <chrono>

namespace console {

class FrameThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kGap{33};  // about 30 frames a second

  /// Whether a frame may be sent at this moment.
  bool due(Clock::time_point now) const { return !sentAny_ || now - last_ >= kGap; }
  void sent(Clock::time_point now) {
    last_ = now;
    sentAny_ = true;
  }

 private:
  Clock::time_point last_{};
  bool sentAny_ = false;
};

}  // namespace console
