// The outputs of a run as a whole: none may be a file the run uses, they take their places
// together, and two runs writing the same files take turns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/glyphs.h"
#include "tools/test_board.h"

namespace {

using fixture::Board;
using fixture::paddedName;
using fixture::says;

const std::vector<std::string> kConfig = {"C:\\BBS",
                                          "C:\\BBS\\ALLFILES.TXT",
                                          "C:\\BBS\\HEADER.TXT",
                                          "C:\\BBS\\FOOTER.TXT",
                                          "C:\\BBS\\AREAS.DAT",
                                          "zip -q -j",
                                          "C:\\BBS\\ALLFILES.ZIP",
                                          "NEWFILES.DIR"};

void writeBoard(Board& board) {
  board.config(kConfig);
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0},
               {"New files", "NEWFILES", "C:\\FILES\\NEW\\", 0, 0, 0}});
  board.dirFile("UTILS.DIR", {{paddedName("TOOLS.ZIP"), "Tools", 0, 0, 2048, "U", "03/01/97",
                               fixture::dayOf(1997, 3, 1), -1}});
  board.dirFile("NEWFILES.DIR", {});
  board.file("FILES/UTILS/tools.zip", 2048);
  fixture::writeFile(board.c("BBS/HEADER.TXT"), "Welcome\r\n");
  fixture::writeFile(board.c("BBS/FOOTER.TXT"), "Bye\r\n");
  fixture::writeFile(board.c("BBS/ALLFILES.TXT"), "last night's list");
}

// Each output of a run named as each file the run reads and as each other output: the run
// and --check refuse it before anything is written, naming both.
TEST(Outputs, NoOutputIsAFileTheRunUses) {
  struct Target {
    const char* role;  // as the message names it
    std::string path;  // C: paths as the board writes them; @ for the board's Linux directory
  };
  const Target targets[] = {
      {"the list", "C:\\BBS\\ALLFILES.TXT"},
      {"UTILS.DIR", "C:\\BBS\\DATA\\UTILS.DIR"},
      {"UTILS.DIR", "@/c/bbs/data/utils.dir"},  // the Linux name, in other case
      {"UTILS.DIR", "@/c/BBS/ALIAS.DIR"},       // a link to it
      {"NEWFILES.DIR", "C:\\BBS\\DATA\\NEWFILES.DIR"},
      {"the configuration", "C:\\BBS\\VORN.CFG"},
      {"QUENDRAL.DAT", "C:\\BBS\\QUENDRAL.DAT"},
      {"EXTENDED.DAT", "C:\\BBS\\DATA\\EXTENDED.DAT"},
      {"the areas file", "C:\\BBS\\AREAS.DAT"},
      {"the header file", "C:\\BBS\\HEADER.TXT"},
      {"the footer file", "C:\\BBS\\FOOTER.TXT"},
      {"the archive", "C:\\BBS\\ALLFILES.ZIP"},
      {"the UTF-8 copy", "C:\\BBS\\COPY.TXT"},
  };
  enum Slot { html, utf8, listLine, archiveLine };
  const char* slotRole[] = {"the web page", "the UTF-8 copy", "the list", "the archive"};
  for (Slot slot : {html, utf8, listLine, archiveLine}) {
    for (const Target& target : targets) {
      if (std::string(target.role) == slotRole[slot]) continue;
      // Line 7 holds 50 characters: too few for the test's Linux paths.
      if (slot == archiveLine && target.path[0] == '@') continue;
      Board board;
      writeBoard(board);
      ASSERT_EQ(symlink(board.c("BBS/DATA/UTILS.DIR").c_str(), board.c("BBS/ALIAS.DIR").c_str()),
                0);
      std::string path = target.path;
      if (path[0] == '@') path = board.dir.path() + path.substr(1);
      std::vector<std::string> config = kConfig;
      std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG", "--utf8=C:\\BBS\\COPY.TXT"};
      if (slot == html) args.push_back("--html=" + path);
      if (slot == utf8) args[1] = "--utf8=" + path;
      if (slot == listLine) config[1] = path;
      if (slot == archiveLine) config[6] = path;
      board.config(config);
      std::string at = std::string(slotRole[slot]) + " as " + target.path;
      if (slot == utf8 && std::string(target.role) == "the UTF-8 copy") continue;
      std::map<std::string, std::string> before = fixture::treeOf(board.dir.path());
      for (bool check : {false, true}) {
        std::vector<std::string> run = args;
        if (check) run.insert(run.begin(), "--check");
        fixture::RunResult result = board.run(run);
        EXPECT_EQ(result.code, 1) << at << (check ? " (check)" : "") << "\n" << result.err;
        EXPECT_TRUE(says(result, "An output of the run is a file the run uses.")) << at;
        // Either order: the one named first is the output looked at last.
        auto first = [&](const std::string& one, const std::string& other) {
          return says(result, "(" + one + ") is the same file as") &&
                 says(result, "(" + other + ")");
        };
        bool named = first(slotRole[slot], target.role) || first(target.role, slotRole[slot]);
        EXPECT_TRUE(named) << at << "\n" << result.err;
        EXPECT_EQ(fixture::treeOf(board.dir.path()), before) << at;
      }
    }
  }
}

}  // namespace
