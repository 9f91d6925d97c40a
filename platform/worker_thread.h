// A thread that runs, in order, the jobs one thread gives it: the list's other forms are
// formatted and written there, beside the list, on another processor. The queue is short,
// so that memory stays flat whatever the board. A job that fails ends the jobs after it,
// and its exception comes out on the giving thread, at its next post() or at finish().
//
// Signals stay with the giving thread: the worker runs with every signal blocked and never
// acts on the break (checkBreak() returns at once there), so that a Ctrl-C or Ctrl-Z is
// acted on where the run can end or stop cleanly; the giving thread looks at the break
// while it waits for the worker.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

/// The processors this process may run on (its affinity, as taskset sets it): on one, a
/// worker beside the giving thread only takes turns with it.
std::size_t processorsToRunOn();

class WorkerThread {
 public:
  /// At most `queued` jobs wait; post() waits while that many do.
  explicit WorkerThread(std::size_t queued = 4);
  /// Drops the jobs still waiting, waits for the one at hand and lets the thread go.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  /// Throws what a failed job threw, or BreakRequest for a signal that came while it
  /// waited for room.
  void post(std::function<void()> job);
  /// Every job posted done; throws as post() does.
  void finish();
  /// Nothing waiting or at hand, on a thread of its own.
  bool idle();
  /// As post(), but only when idle(): false, and the job not run, otherwise. For work that
  /// may as well be left out, and must never hold up the giving thread.
  bool postIfIdle(std::function<void()> job);

 private:
  void work();
  template <typename Ready>
  void waitFor(std::unique_lock<std::mutex>& lock, Ready ready);
  void throwFailure();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  std::size_t queued_;
  bool busy_ = false;           // a job is running
  bool stopping_ = false;       // the destructor: no more jobs
  bool failed_ = false;         // a job failed: the jobs after it are dropped
  std::exception_ptr failure_;  // what it threw, until the giving thread is told
  std::thread thread_;
};

}  // namespace platform
