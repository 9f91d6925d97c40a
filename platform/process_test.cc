#include "platform/process.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <fstream>
#include <string>

#include "platform/signal_state.h"

namespace platform {
namespace {

// The last words of a run that is ending are never cut off by a Ctrl-C, which still
// counts once they have been written.
TEST(BreakChecks, MaskedWhileTheLastWordsAreWritten) {
  resetSignalState();
  noteSignal(SIGINT);
  {
    BreakChecksMasked lastWords;
    EXPECT_NO_THROW(checkBreak());
    EXPECT_TRUE(breakPending());
  }
  try {
    checkBreak();
    ADD_FAILURE() << "the pending Ctrl-C was lost";
  } catch (const BreakRequest& request) {
    EXPECT_EQ(request.signal, SIGINT);
  }
  EXPECT_FALSE(breakPending());
}

// The read system calls this process made so far, as the kernel counts them.
long readCalls() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long value = 0;
  while (io >> name >> value) {
    if (name == "syscr:") return value;
  }
  return -1;
}

bool wakeUpWaiting() {
  struct pollfd wake = {signalWakeFd(), POLLIN, 0};
  return poll(&wake, 1, 0) == 1;
}

// The check made at every record of a run costs no system call while no signal comes; one
// that came is taken from the wake-up by the next check, so that the next wait sleeps.
TEST(BreakChecks, CostNoSystemCallUntilASignalComes) {
  installBreakHandler();
  checkBreak();
  long before = readCalls();
  for (int i = 0; i < 1000; ++i) checkBreak();
  EXPECT_LT(readCalls() - before, 10);
  raise(SIGCHLD);  // wakes a wait, ends nothing
  EXPECT_TRUE(wakeUpWaiting());
  checkBreak();
  EXPECT_FALSE(wakeUpWaiting());
}

}  // namespace
}  // namespace platform
