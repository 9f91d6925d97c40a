#include "platform/flush_behind.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace platform {

void FlushBehind::sent(int fd, std::size_t bytes) {
  if (sent_.fetch_add(static_cast<std::int64_t>(bytes)) + static_cast<std::int64_t>(bytes) <
      kFlushBehindPiece) {
    return;
  }
  std::call_once(started_, [this] { flusher_.emplace(1); });
  if (!flusher_->idle()) return;
  // A description of its own, not a copy of fd's: a flush that fails takes the failure off the
  // description it was made through, and the output's own sync must still be told it. It is
  // closed with the job, run or dropped.
  int own = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
  if (own < 0) return;
  std::shared_ptr<int> file(new int(own), [](int* descriptor) {
    ::close(*descriptor);
    delete descriptor;
  });
  if (flusher_->postIfIdle([file] { fdatasync(*file); })) sent_ = 0;
}

}  // namespace platform
