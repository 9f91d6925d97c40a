#include "platform/worker_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/signal_state.h"

namespace platform {
namespace {

// The jobs run in their order on a thread of their own, which takes no signal and leaves a
// pending Ctrl-C to the thread that acts on it.
TEST(WorkerThread, RunsTheJobsInOrderAndLeavesSignalsToTheRun) {
  resetSignalState();
  std::vector<int> done;
  std::thread::id ranOn;
  bool everySignalBlocked = false;
  bool breakThrown = false;
  std::atomic<bool> looked{false};
  bool breakLeft = false;
  {
    WorkerThread worker(2);
    for (int i = 0; i < 100; ++i) worker.post([&done, i] { done.push_back(i); });
    worker.finish();
    worker.post([&] {
      ranOn = std::this_thread::get_id();
      sigset_t mask;
      pthread_sigmask(SIG_BLOCK, nullptr, &mask);
      everySignalBlocked = sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1 &&
                           sigismember(&mask, SIGTSTP) == 1 && sigismember(&mask, SIGWINCH) == 1;
      noteSignal(SIGINT);
      try {
        checkBreak();
      } catch (const BreakRequest&) {
        breakThrown = true;
      }
      looked = true;
    });
    // Not by a wait of the worker's, which would look at the break itself.
    while (!looked) std::this_thread::yield();
    breakLeft = breakPending();
    resetSignalState();
    worker.finish();
  }
  ASSERT_EQ(done.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(done[i], i);
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(everySignalBlocked);
  EXPECT_FALSE(breakThrown);
  EXPECT_TRUE(breakLeft) << "the worker took the Ctrl-C";
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  EXPECT_EQ(sigismember(&mask, SIGINT), 0) << "the giving thread's signals stay unblocked";
}

// A failed job's exception comes out once on the giving thread, at its next post or at
// finish; the jobs after it never run, and neither do those posted later.
TEST(WorkerThread, AFailedJobEndsTheJobsAfterIt) {
  for (bool atFinish : {false, true}) {
    std::atomic<int> ranAfter{0};
    std::atomic<bool> fail{false};
    WorkerThread worker(1);
    // It fails once the job after it waits behind it.
    worker.post([&] {
      while (!fail) std::this_thread::yield();
      ioFailure(101, "writing the page");
    });
    worker.post([&] { ++ranAfter; });
    fail = true;
    int caught = 0;
    try {
      if (!atFinish) {
        // One waits for room until the failure is known, the next finds it there.
        for (int i = 0; i < 3; ++i) worker.post([&] { ++ranAfter; });
      }
      worker.finish();
    } catch (const IoError& error) {
      ++caught;
      EXPECT_EQ(error.code, 101);
    }
    EXPECT_EQ(caught, 1) << atFinish;
    worker.post([&] { ++ranAfter; });
    EXPECT_NO_THROW(worker.finish());
    EXPECT_EQ(ranAfter, 0) << atFinish;
  }
}

// A run that ends early lets its worker go with jobs still waiting: the one at hand ends,
// the rest are dropped.
TEST(WorkerThread, LettingGoDropsTheJobsWaiting) {
  // What each waiting job holds is let go of with the job: the one at hand ends once all
  // five are, or after a few seconds if they never are.
  std::atomic<int> ran{0}, dropped{0};
  struct Held {
    explicit Held(std::atomic<int>& count) : count_(count) {}
    ~Held() { ++count_; }
    std::atomic<int>& count_;
  };
  {
    WorkerThread worker(8);
    std::atomic<bool> started{false};
    worker.post([&] {
      started = true;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (dropped < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      ++ran;
    });
    for (int i = 0; i < 5; ++i) {
      auto held = std::make_shared<Held>(dropped);
      worker.post([&ran, held] { ++ran; });
    }
    while (!started) std::this_thread::yield();
  }
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(dropped, 5);
}

// A Ctrl-C while the run waits for its worker ends the wait: the run does not put in place
// what the worker finishes meanwhile.
TEST(WorkerThread, ACtrlCEndsTheWaitForTheWorker) {
  resetSignalState();
  std::atomic<bool> release{false};
  {
    WorkerThread worker(1);
    worker.post([&] {
      while (!release) std::this_thread::yield();
    });
    noteSignal(SIGINT);
    EXPECT_THROW(worker.finish(), BreakRequest);
    release = true;
  }
  EXPECT_FALSE(breakPending());
  resetSignalState();
}

// Work that may be left out is taken only by a worker with nothing to do: never queued
// behind a job, never run on the giving thread.
TEST(WorkerThread, PostIfIdleTakesAJobOnlyWhenNothingIsAtHand) {
  WorkerThread worker(4);
  std::atomic<bool> release{false};
  std::atomic<int> ran{0};
  ASSERT_TRUE(worker.idle());
  ASSERT_TRUE(worker.postIfIdle([&] {
    while (!release) std::this_thread::yield();
    ++ran;
  }));
  EXPECT_FALSE(worker.idle());
  EXPECT_FALSE(worker.postIfIdle([&] { ran += 10; })) << "a job at hand";
  release = true;
  worker.finish();
  EXPECT_TRUE(worker.idle());
  EXPECT_TRUE(worker.postIfIdle([&] { ++ran; }));
  worker.finish();
  EXPECT_EQ(ran, 2);
}

// Where no thread can be had, here for a limit on the processes of the user, the jobs run on
// the giving thread as they are posted, and what may be left out is.
TEST(WorkerThread, WithoutAThreadTheJobsRunAsPosted) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The limit binds no process of root's: the child gives that up first.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
    struct rlimit none = {0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(3);
    std::vector<std::thread::id> ranOn;
    {
      WorkerThread worker;
      for (int i = 0; i < 3; ++i) {
        worker.post([&] { ranOn.push_back(std::this_thread::get_id()); });
        if (ranOn.size() != static_cast<std::size_t>(i + 1)) _exit(1);  // not yet run
      }
      if (worker.postIfIdle([&] { ranOn.push_back(std::this_thread::get_id()); })) _exit(4);
      worker.finish();
    }
    _exit(ranOn.size() == 3 && ranOn[0] == std::this_thread::get_id() ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
