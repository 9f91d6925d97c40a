// Whole runs in this process with one file operation made to fail, each in turn: every run
// ends with its own answer, and the list and the .DIR are each wholly old or wholly new.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "console/console.h"
#include "platform/fake_terminal.h"
#include "platform/files.h"
#include "run/run.h"
#include "tools/console_fixture.h"
#include "tools/faulty_files.h"
#include "tools/test_board.h"

namespace {

using fixture::Board;
using fixture::FileEntry;
using fixture::paddedName;
using platform::FileOperation;

void writeBoard(Board& board) {
  board.config(
      {"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "", "", "NEWFILES.DIR"});
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0},
               {"Empty", "EMPTY", "C:\\FILES\\EMPTY\\", 1, 0, 0}});
  std::vector<FileEntry> files;
  for (int i = 0; i < 40; ++i) {
    files.push_back({paddedName("F" + std::to_string(i) + ".ZIP"), "A file", 0, 0, 2048, "U",
                     "03/01/97", fixture::dayOf(1997, 3, 1), i % 3 == 0 ? i / 3 : -1});
  }
  board.dirFile("UTILS.DIR", files);
  board.dirFile("EMPTY.DIR", {});
  board.dirFile("NEWFILES.DIR", {{paddedName("OLD.ZIP"), "Old", 0, 0, 10, "U", "01/01/97", 1, -1}});
  std::vector<std::vector<std::string>> extended(14, {"More about it"});
  board.extended(extended);
  board.file("FILES/UTILS/f1.zip", 2048);
  fixture::writeFile(board.c("BBS/ALLFILES.TXT"), "last night's list");
  fixture::writeFile(board.c("BBS/ALLFILES.UTF"), "last night's copy");
  fixture::writeFile(board.c("BBS/ALLFILES.HTM"), "last night's page");
}

int runInProcess(const Board& board, fixture::FaultyFiles& files) {
  return board
      .runInProcess(files, {"/CC:\\BBS\\VORN.CFG", "--utf8=" + board.c("BBS/ALLFILES.UTF"),
                            "--html=" + board.c("BBS/ALLFILES.HTM")})
      .code;
}

// The list and its copies as a run left them.
struct Outputs {
  std::string list, copy, page;
  explicit Outputs(const Board& board)
      : list(board.list()),
        copy(fixture::readFile(board.c("BBS/ALLFILES.UTF"))),
        page(fixture::readFile(board.c("BBS/ALLFILES.HTM"))) {}
};

TEST(FaultInjection, EveryFailingFileOperationLeavesOldOrNewFiles) {
  Board clean;
  writeBoard(clean);
  std::string oldList = clean.list();
  std::string oldDir = fixture::readFile(clean.c("BBS/DATA/NEWFILES.DIR"));
  Outputs old(clean);
  fixture::FaultyFiles cleanFiles;
  ASSERT_EQ(runInProcess(clean, cleanFiles), 0);
  Outputs fresh(clean);
  std::string newList = clean.list();
  std::string newDir = fixture::readFile(clean.c("BBS/DATA/NEWFILES.DIR"));
  ASSERT_NE(newList, oldList);
  ASSERT_NE(newDir, oldDir);

  const struct {
    FileOperation operation;
    const char* name;
    int error;
  } kinds[] = {{FileOperation::open, "open", EACCES},
               {FileOperation::read, "read", EIO},
               {FileOperation::write, "write", ENOSPC},
               {FileOperation::rename, "rename", EACCES},
               {FileOperation::sync, "sync", EIO}};
  for (const auto& kind : kinds) {
    int failed = 0;
    for (int nth = 1; nth < 500; ++nth) {
      Board board;
      writeBoard(board);
      fixture::FaultyFiles files;
      files.failNth(kind.operation, nth, kind.error);
      int code = runInProcess(board, files);
      if (files.cancel(kind.operation)) break;  // the run needs fewer of them
      ++failed;
      std::string at = std::string(kind.name) + " #" + std::to_string(nth);
      EXPECT_TRUE(code == 1 || code == 2 || code == 3 || code == 4 || code == 5 || code == 100 ||
                  code == 101)
          << at << ": exit code " << code;
      std::string list = board.list();
      std::string dir = fixture::readFile(board.c("BBS/DATA/NEWFILES.DIR"));
      EXPECT_TRUE(list == oldList || list == newList) << at;
      EXPECT_TRUE(dir == oldDir || dir == newDir) << at;
      // A .DIR that is new offers a list that is new.
      EXPECT_FALSE(dir == newDir && list == oldList) << at;
      // The copies go into place before the list, all together once all are whole: a new
      // list has new copies beside it, and only a failed rename leaves some copies new.
      Outputs now(board);
      EXPECT_TRUE(now.copy == old.copy || now.copy == fresh.copy) << at;
      EXPECT_TRUE(now.page == old.page || now.page == fresh.page) << at;
      if (now.list == newList) {
        EXPECT_EQ(now.copy, fresh.copy) << at;
        EXPECT_EQ(now.page, fresh.page) << at;
      } else if (kind.operation != FileOperation::rename) {
        EXPECT_EQ(now.copy, old.copy) << at << ": nothing is put in place before all are whole";
        EXPECT_EQ(now.page, old.page) << at;
      }
      EXPECT_EQ(fixture::leftoversIn(board.c("BBS")), std::vector<std::string>{}) << at;
      EXPECT_EQ(fixture::leftoversIn(board.c("BBS/DATA")), std::vector<std::string>{}) << at;
    }
    EXPECT_GT(failed, 0) << kind.name << " was never tried";
  }
}

// The tagger's areas file likewise: /M on a scripted terminal, tagging the first area and
// answering its question, with each file operation failing in turn.
void writeTaggerBoard(Board& board) {
  writeBoard(board);
  fixture::Bytes bases;
  for (const char* name : {"UTILS", "EMPTY"}) {
    fixture::Bytes one = fixture::fileBaseBytes(
        {std::string(name) + " files", name, "C:\\FILES\\" + std::string(name) + "\\", 0});
    bases.insert(bases.end(), one.begin(), one.end());
  }
  fixture::writeFile(board.c("BBS/DATA/FBASES.DAT"), bases);
  // The old selection holds none of the areas, so that an old areas file the tagger fails
  // to read makes the same start as one it reads.
  board.areas({{"Old", "OLD", "C:\\OLD\\", 0, 0, 0}});
}

int runTaggerInProcess(const Board& board, fixture::FaultyFiles& files) {
  auto terminal = std::make_unique<platform::FakeTerminal>();
  terminal->log()->input = {" ", "\r", "Y"};
  console::Console console;
  console.startScreen(std::move(terminal));
  setenv("VORN_DRIVE_C", (board.dir / "c").c_str(), 1);
  setenv("SOURCE_DATE_EPOCH", "857692800", 1);
  return run::mainProgram(console, files, {"/CC:\\BBS\\VORN.CFG", "/M"});
}

TEST(FaultInjection, TheTaggerLeavesTheAreasFileOldOrNew) {
  Board clean;
  writeTaggerBoard(clean);
  std::string oldAreas = fixture::readFile(clean.c("BBS/AREAS.DAT"));
  std::string oldList = clean.list();
  fixture::FaultyFiles cleanFiles;
  ASSERT_EQ(runTaggerInProcess(clean, cleanFiles), 0);
  std::string newAreas = fixture::readFile(clean.c("BBS/AREAS.DAT"));
  std::string newList = clean.list();
  ASSERT_NE(newAreas, oldAreas);

  for (FileOperation operation : {FileOperation::open, FileOperation::read, FileOperation::write,
                                  FileOperation::rename, FileOperation::sync}) {
    int failed = 0;
    for (int nth = 1; nth < 500; ++nth) {
      Board board;
      writeTaggerBoard(board);
      fixture::FaultyFiles files;
      files.failNth(operation, nth, operation == FileOperation::open ? EACCES : EIO);
      int code = runTaggerInProcess(board, files);
      if (files.cancel(operation)) break;
      ++failed;
      std::string at =
          "operation " + std::to_string(static_cast<int>(operation)) + " #" + std::to_string(nth);
      std::string areas = fixture::readFile(board.c("BBS/AREAS.DAT"));
      std::string list = board.list();
      if (code == 0) {
        // Only reading the old selection may fail without ending the run.
        EXPECT_EQ(areas, newAreas) << at;
        EXPECT_EQ(list, newList) << at;
      }
      EXPECT_TRUE(areas == oldAreas || areas == newAreas) << at;
      EXPECT_TRUE(list == oldList || list == newList) << at;
      EXPECT_EQ(fixture::leftoversIn(board.c("BBS")), std::vector<std::string>{}) << at;
    }
    EXPECT_GT(failed, 0);
  }
}

}  // namespace
