#include "platform/worker_thread.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <system_error>
#include <utility>

#include "platform/signal_state.h"

namespace platform {

std::size_t processorsToRunOn() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) {
    return std::max(1u, std::thread::hardware_concurrency());
  }
  return static_cast<std::size_t>(CPU_COUNT(&set));
}

WorkerThread::WorkerThread(std::size_t queued) : queued_(queued < 1 ? 1 : queued) {
  // Blocked before the thread exists, which starts with the mask of its maker: no signal
  // can find it in between.
  sigset_t all, kept;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &kept);
  try {
    thread_ = std::thread([this] {
      leaveBreakChecksToOtherThreads();
      work();
    });
  } catch (const std::system_error&) {
    // No thread to be had (a limit on threads or on address space): the jobs run on the
    // giving thread, each as it is posted, as they would with no worker at all.
  }
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

WorkerThread::~WorkerThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

void WorkerThread::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
    std::exception_ptr failed;
    try {
      job();
    } catch (...) {
      failed = std::current_exception();
    }
    job = nullptr;
    lock.lock();
    busy_ = false;
    if (failed) {
      failure_ = failed;
      failed_ = true;
      jobs_.clear();
    }
    changed_.notify_all();
  }
}

void WorkerThread::throwFailure() {
  if (!failure_) return;
  // Thrown once: after it the giving thread unwinds, and posts nothing more.
  std::exception_ptr failed = std::exchange(failure_, nullptr);
  std::rethrow_exception(failed);
}

template <typename Ready>
void WorkerThread::waitFor(std::unique_lock<std::mutex>& lock, Ready ready) {
  // A signal wakes no wait on a condition: the break is looked at every few milliseconds,
  // so that a Ctrl-C while the worker finishes its pages ends the run before they go in
  // place, as it would while the run wrote them itself.
  while (!changed_.wait_for(lock, std::chrono::milliseconds(20), ready)) {
    lock.unlock();
    checkBreak();
    lock.lock();
  }
}

void WorkerThread::post(std::function<void()> job) {
  if (!thread_.joinable()) {
    job();
    return;
  }
  std::unique_lock lock(mutex_);
  waitFor(lock, [this] { return failure_ || jobs_.size() < queued_; });
  throwFailure();
  if (failed_) return;
  jobs_.push_back(std::move(job));
  lock.unlock();
  changed_.notify_all();
}

bool WorkerThread::idle() {
  if (!thread_.joinable()) return false;
  std::lock_guard lock(mutex_);
  return jobs_.empty() && !busy_ && !failed_;
}

bool WorkerThread::postIfIdle(std::function<void()> job) {
  if (!thread_.joinable()) return false;
  {
    std::lock_guard lock(mutex_);
    if (!jobs_.empty() || busy_ || failed_) return false;
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
  return true;
}

void WorkerThread::finish() {
  if (!thread_.joinable()) return;
  std::unique_lock lock(mutex_);
  waitFor(lock, [this] { return jobs_.empty() && !busy_; });
  throwFailure();
}

}  // namespace platform
