#include "platform/process.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/break_signal.h"

namespace platform {
namespace {

// The last words of a run that is ending are never cut off by a Ctrl-C, which still
// counts once they have been written.
TEST(BreakChecks, MaskedWhileTheLastWordsAreWritten) {
  setBreakPending(true);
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

}  // namespace
}  // namespace platform
