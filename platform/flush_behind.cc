#include "platform/flush_behind.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/worker_thread.h"

namespace platform {

void flushBehind(int fd, std::size_t bytes) {
  static std::atomic<std::int64_t> sent{0};
  if (sent.fetch_add(static_cast<std::int64_t>(bytes)) + static_cast<std::int64_t>(bytes) <
      kFlushBehindPiece) {
    return;
  }
  // Never destroyed: it may be at a flush when the process exits, which ends it harmlessly.
  static WorkerThread* flusher = new WorkerThread(1);
  if (!flusher->idle()) return;
  // A description of its own, not a copy of fd's: a flush that fails takes the failure off the
  // description it was made through, and the output's own sync must still be told it.
  int own = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
  if (own < 0) return;
  if (flusher->postIfIdle([own] {
        fdatasync(own);
        close(own);
      })) {
    sent = 0;
  } else {
    close(own);
  }
}

}  // namespace platform
