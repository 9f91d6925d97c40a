// The one loop that puts a whole buffer out: write(2) may take less than it was given.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

/// Calls writeSome(done) until count bytes are out; writeSome writes from byte `done` on
/// and returns what write(2) returns. Stops at the first call that puts nothing out or
/// fails, and returns how many bytes went out.
template <typename WriteSome>
std::size_t writeEveryByte(std::size_t count, WriteSome writeSome) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = writeSome(done);
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  return done;
}

}  // namespace platform
