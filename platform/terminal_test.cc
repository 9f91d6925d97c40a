#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/signal_state.h"

namespace platform {
namespace {

// A pseudo-terminal whose other side nobody reads: what is written stays in it.
class TerminalTest : public ::testing::Test {
 protected:
  TerminalTest() {
    setenv("TERM", "xterm", 1);
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    terminal = openTerminal(slave, slave);
  }
  ~TerminalTest() override {
    resetSignalState();
    terminal.reset();
    close(master);
    close(slave);
  }
  tcflag_t inputFlags() {
    struct termios modes {};
    tcgetattr(slave, &modes);
    return modes.c_iflag;
  }
  int master = -1;
  int slave = -1;
  std::unique_ptr<Terminal> terminal;
};

// While the screens are drawn Ctrl-S cannot stop the output; the sysop's setting comes back.
TEST_F(TerminalTest, FlowControlIsOffWhileDrawing) {
  ASSERT_NE(terminal, nullptr);
  ASSERT_NE(inputFlags() & IXON, 0u);
  terminal->startDrawing();
  EXPECT_EQ(inputFlags() & IXON, 0u);
  terminal->suspend();  // Ctrl-Z: the shell gets the terminal as it was
  EXPECT_NE(inputFlags() & IXON, 0u);
  terminal->resume();
  EXPECT_EQ(inputFlags() & IXON, 0u);
  terminal->restore();
  EXPECT_NE(inputFlags() & IXON, 0u);
}

// A terminal whose output was stopped holds every write; once a signal ends the run, what is
// left to write goes out while the terminal takes it, half a second at most. A terminal that
// held the run would hold this test until its time out.
TEST_F(TerminalTest, AStoppedTerminalDoesNotHoldASignalledRun) {
  ASSERT_NE(terminal, nullptr);
  tcflow(slave, TCOOFF);
  resetSignalState();
  noteSignal(SIGINT);
  EXPECT_FALSE(terminal->writeAll(std::string(1 << 20, 'x')));
  terminal->restore();
}

}  // namespace
}  // namespace platform
