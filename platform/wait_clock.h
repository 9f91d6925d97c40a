// The clock the waits for other programs run by: the real one, or a test's own that moves
// only as the test's stand-in for the disk is asked (tools/faulty_files.h).
#pragma once

#include <chrono>

namespace platform {

class WaitClock {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~WaitClock() = default;
  virtual Clock::time_point now() = 0;
  /// Waits the time, or less when a signal comes: the caller looks at it then.
  virtual void sleepFor(int milliseconds) = 0;
};

}  // namespace platform
