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

// While the screens are drawn Ctrl-S cannot stop the output, a Ctrl-C is not echoed onto
// the picture and throws away none of the output on its way; the sysop's settings come back
// at a stop and at the end.
TEST_F(TerminalTest, DrawingModesComeAndGo) {
  ASSERT_NE(terminal, nullptr);
  struct termios found {};
  tcgetattr(slave, &found);
  found.c_lflag |= ECHOCTL;
  found.c_lflag &= ~static_cast<tcflag_t>(NOFLSH);
  found.c_iflag |= IXON;
  tcsetattr(slave, TCSANOW, &found);
  // IXON, ECHOCTL and NOFLSH as they stand: the sysop's, or the drawing's.
  auto modes = [&] {
    struct termios now {};
    tcgetattr(slave, &now);
    return std::string((now.c_iflag & IXON) != 0 ? "IXON " : "") +
           ((now.c_lflag & ECHOCTL) != 0 ? "ECHOCTL " : "") +
           ((now.c_lflag & NOFLSH) != 0 ? "NOFLSH" : "");
  };
  const std::string sysop = "IXON ECHOCTL ", drawing = "NOFLSH";
  EXPECT_EQ(modes(), sysop);
  terminal->startDrawing();
  EXPECT_EQ(modes(), drawing);
  terminal->suspend();  // Ctrl-Z: the shell gets the terminal as it was
  EXPECT_EQ(modes(), sysop);
  terminal->resume();
  EXPECT_EQ(modes(), drawing);
  terminal->restore();
  EXPECT_EQ(modes(), sysop);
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
