#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "platform/disk_files.h"
#include "platform/dos_path.h"
#include "platform/process.h"
#include "platform/shell_path.h"
#include "platform/signal_state.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace platform {
namespace {

TEST(ShellPath, BoardPathsBecomeLinuxPathsOnTheCommandLine) {
  fixture::TempDir dir;
  fixture::writeFile(dir / "c d/BBS/all files.txt", std::string("x"));
  fixture::writeFile(dir / "e/BBS/list.txt", std::string("x"));
  setenv("VORN_DRIVE_C", (dir / "c d").c_str(), 1);
  setenv("VORN_DRIVE_E", (dir / "e").c_str(), 1);
  DiskFiles files;
  const std::pair<std::string, std::string> cases[] = {
      {"ALLFILES.ZIP", "ALLFILES.ZIP"},  // plain names as they stand
      {"/srv/bbs/list.zip", "/srv/bbs/list.zip"},
      {"E:\\BBS\\LIST.TXT", dir / "e/BBS/list.txt"},  // case matched as the board does
      {"E:\\BBS\\NEW.ZIP", dir / "e/BBS/NEW.ZIP"},
      {"C:\\BBS\\ALL FILES.TXT", "'" + dir / "c d/BBS/all files.txt" + "'"},
      {"Q:\\LIST.ZIP", "'Q:\\LIST.ZIP'"},  // no such drive: left to fail, one word still
      // Names without a drive are one word too: never a command of their own.
      {"ALL FILES.ZIP", "'ALL FILES.ZIP'"},
      {"x.zip;touch owned", "'x.zip;touch owned'"},
      {"$(touch owned).zip", "'$(touch owned).zip'"},
      {"it's.zip", "'it'\\''s.zip'"},
  };
  for (const auto& [given, word] : cases) EXPECT_EQ(shellPath(files, given), word) << given;
  unsetenv("VORN_DRIVE_C");
  unsetenv("VORN_DRIVE_E");
}

TEST(RunChild, InterpreterSwitchBecomesDashC) {
  fixture::TempDir dir;
  std::string out = dir / "out.txt";
  std::string tail = "/C echo one two > '" + out + "'";
  ChildResult result = runProgram("/bin/sh", tail, {});
  EXPECT_EQ(result.startError, 0);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(fixture::readFile(out), "one two\n");
}

// A Ctrl-C that came while the archiver was being started ends it at once, not when it
// has run its course: the sleep ends by the signal, never by itself.
TEST(RunChild, BreakPendingAtTheStartEndsTheChild) {
  resetSignalState();
  noteSignal(SIGINT);
  ChildResult result = runProgram("/bin/sleep", "120", {});
  resetSignalState();
  EXPECT_EQ(result.startError, 0);
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(result.signal, SIGINT);
}

}  // namespace
}  // namespace platform
