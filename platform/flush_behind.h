// What the run writes is forced to the disk now and then while the run goes on, on a thread
// of its own. A disk with a write cache of its own (a virtual disk's host, a drive's cache)
// may keep all it was sent until it is told to flush, and then pays for all of it at once:
// the sync before an output goes in place would wait for the whole night's writing. Forced
// piece by piece, behind the writing, that sync finds little left to do.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/worker_thread.h"

namespace platform {

/// What is sent to the disk before the next flush behind it.
constexpr std::int64_t kFlushBehindPiece = 16 << 20;

/// The flushes behind the writing of one file system's files (DiskFiles keeps one, for the
/// files it creates).
class FlushBehind {
 public:
  /// Told of each piece of a regular file sent on its way to the disk; every
  /// kFlushBehindPiece of them, counted over all the files told, the file at fd is forced to
  /// the disk behind the writing, unless the last such flush is still at it. Nothing waits
  /// for it and nothing depends on it: each output's own sync still makes it whole on the
  /// disk, and reports the failures, which the flush behind leaves to it.
  void sent(int fd, std::size_t bytes);

 private:
  std::atomic<std::int64_t> sent_{0};
  std::once_flag started_;
  std::optional<WorkerThread> flusher_;  // made at the first flush
};

}  // namespace platform
