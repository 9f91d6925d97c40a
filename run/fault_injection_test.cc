// Whole runs in this process with one file operation made to fail, each in turn: every run
// ends with its own answer, and the list and the .DIR are each wholly old or wholly new.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/disk_files.h"
#include "platform/fake_terminal.h"
#include "platform/files.h"
#include "platform/signal_state.h"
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

struct Fault {
  FileOperation operation;
  const char* name;
  int error;
};

// For each kind of fault, a run on a fresh board with its nth operation of the kind failing,
// for n = 1, 2, ... until the run needs fewer of them; check looks at what each run left.
void failEachInTurn(
    const std::vector<Fault>& faults, const std::function<void(Board&)>& prepare,
    const std::function<int(Board&, fixture::FaultyFiles&)>& run,
    const std::function<void(Board&, const Fault&, int, const std::string&)>& check) {
  for (const Fault& fault : faults) {
    int failed = 0;
    for (int nth = 1; nth < 500; ++nth) {
      Board board;
      prepare(board);
      fixture::FaultyFiles files;
      files.failNth(fault.operation, nth, fault.error);
      int code = run(board, files);
      if (files.cancel(fault.operation)) break;  // the run needs fewer of them
      ++failed;
      check(board, fault, code, std::string(fault.name) + " #" + std::to_string(nth));
    }
    EXPECT_GT(failed, 0) << fault.name << " was never tried";
  }
}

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

  failEachInTurn(
      {{FileOperation::open, "open", EACCES},
       {FileOperation::read, "read", EIO},
       {FileOperation::write, "write", ENOSPC},
       {FileOperation::rename, "rename", EACCES},
       {FileOperation::sync, "sync", EIO}},
      writeBoard, runInProcess,
      [&](Board& board, const Fault& fault, int code, const std::string& at) {
        EXPECT_TRUE(code == 1 || code == 2 || code == 3 || code == 4 || code == 5 || code == 100 ||
                    code == 101 || code == 7)
            << at << ": exit code " << code;
        std::string list = board.list();
        // A failure after the outputs went in place says so by its code; any other leaves
        // last night's list.
        EXPECT_EQ(code == 7, list == newList) << at << ": exit code " << code;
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
        } else if (fault.operation != FileOperation::rename) {
          EXPECT_EQ(now.copy, old.copy) << at << ": nothing is put in place before all are whole";
          EXPECT_EQ(now.page, old.page) << at;
        }
        EXPECT_EQ(fixture::leftoversIn(board.c("BBS")), std::vector<std::string>{}) << at;
        EXPECT_EQ(fixture::leftoversIn(board.c("BBS/DATA")), std::vector<std::string>{}) << at;
      });
}

// The web site likewise: its pages are formatted and written on threads of their own, and
// whatever fails, wherever, the site is yesterday's whole or tonight's whole, the list new
// only beside tonight's site, and nothing of the run is left beside them. A page kept from
// yesterday's site that cannot be read is written anew: that run ends well, all of tonight's.
TEST(FaultInjection, EveryFailingFileOperationLeavesOneWholeSite) {
  auto runWithSite = [](const Board& board, platform::HostFiles& files) {
    return board.runInProcess(files, {"/CC:\\BBS\\VORN.CFG", "--web=" + board.c("BBS/WWW")}).code;
  };
  // Yesterday's site from a run of its own; tonight the board has one more area.
  auto writeSiteBoard = [&](Board& board) {
    writeBoard(board);
    platform::DiskFiles disk;
    EXPECT_EQ(runWithSite(board, disk), 0);
    board.areas({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0},
                 {"Empty", "EMPTY", "C:\\FILES\\EMPTY\\", 1, 0, 0},
                 {"More", "EMPTY", "C:\\FILES\\EMPTY\\", 1, 0, 0}});
  };
  Board clean;
  writeSiteBoard(clean);
  auto oldSite = fixture::treeOf(clean.c("BBS/WWW"));
  std::string oldList = clean.list();
  fixture::FaultyFiles cleanFiles;
  ASSERT_EQ(runWithSite(clean, cleanFiles), 0);
  auto newSite = fixture::treeOf(clean.c("BBS/WWW"));
  std::string newList = clean.list();
  ASSERT_NE(newSite, oldSite);

  failEachInTurn({{FileOperation::open, "open", EIO},
                  {FileOperation::write, "write", ENOSPC},
                  {FileOperation::rename, "rename", EIO},
                  {FileOperation::sync, "sync", EIO}},
                 writeSiteBoard, runWithSite,
                 [&](Board& board, const Fault&, int code, const std::string& at) {
                   auto site = fixture::treeOf(board.c("BBS/WWW"));
                   EXPECT_TRUE(code != 0 || (site == newSite && board.list() == newList)) << at;
                   EXPECT_TRUE(site == oldSite || site == newSite) << at;
                   std::string list = board.list();
                   EXPECT_TRUE(list == oldList || list == newList) << at;
                   EXPECT_FALSE(list == newList && site == oldSite) << at;
                   EXPECT_EQ(fixture::leftoversIn(board.c("BBS")), std::vector<std::string>{})
                       << at;
                 });
}

// A signal that comes while the outputs are finished, each forced to the disk on a thread of
// its own, ends the run before any goes in place; one that comes while they go in place
// waits until all are. Either way the list, its copies and the site are all of one night.
TEST(FaultInjection, ASignalAtEachSyncLeavesTheOutputsOfOneNight) {
  auto runAll = [](const Board& board, platform::HostFiles& files) {
    int code =
        board
            .runInProcess(files,
                          {"/CC:\\BBS\\VORN.CFG", "--utf8=" + board.c("BBS/ALLFILES.UTF"),
                           "--html=" + board.c("BBS/ALLFILES.HTM"), "--web=" + board.c("BBS/WWW")})
            .code;
    platform::resetSignalState();
    return code;
  };
  struct Night {
    Outputs outputs;
    std::map<std::string, std::string> site;
    explicit Night(const Board& board)
        : outputs(board),
          site(std::filesystem::exists(board.c("BBS/WWW")) ? fixture::treeOf(board.c("BBS/WWW"))
                                                           : std::map<std::string, std::string>{}) {
    }
    bool operator==(const Night& other) const {
      return outputs.list == other.outputs.list && outputs.copy == other.outputs.copy &&
             outputs.page == other.outputs.page && site == other.site;
    }
  };
  Board clean;
  writeBoard(clean);
  Night last(clean);
  fixture::FaultyFiles cleanFiles;
  ASSERT_EQ(runAll(clean, cleanFiles), 0);
  Night tonight(clean);

  int signalled = 0;
  for (int nth = 1; nth < 100; ++nth) {
    Board board;
    writeBoard(board);
    fixture::FaultyFiles files;
    files.signalAtNth(FileOperation::sync, nth, SIGTERM);
    int code = runAll(board, files);
    if (files.cancelSignal(FileOperation::sync)) break;
    ++signalled;
    std::string at = "sync #" + std::to_string(nth);
    EXPECT_EQ(code, 128 + SIGTERM) << at;
    Night now(board);
    bool placing = false;
    for (std::size_t i = 0; i < files.requestsBeforeSignal(); ++i) {
      const std::string& request = files.requests()[i];
      placing = placing || request.starts_with("rename ") || request.starts_with("exchange ");
    }
    if (placing) {
      EXPECT_TRUE(now == last || now == tonight) << at;
    } else {
      EXPECT_TRUE(now == last) << at << ": a signal before the outputs go in place leaves them";
    }
    EXPECT_EQ(fixture::leftoversIn(board.c("BBS")), std::vector<std::string>{}) << at;
  }
  EXPECT_GT(signalled, 2);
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

  failEachInTurn({{FileOperation::open, "open", EACCES},
                  {FileOperation::read, "read", EIO},
                  {FileOperation::write, "write", EIO},
                  {FileOperation::rename, "rename", EIO},
                  {FileOperation::sync, "sync", EIO}},
                 writeTaggerBoard, runTaggerInProcess,
                 [&](Board& board, const Fault&, int code, const std::string& at) {
                   std::string areas = fixture::readFile(board.c("BBS/AREAS.DAT"));
                   std::string list = board.list();
                   if (code == 0) {
                     // Only reading the old selection may fail without ending the run.
                     EXPECT_EQ(areas, newAreas) << at;
                     EXPECT_EQ(list, newList) << at;
                   }
                   EXPECT_TRUE(areas == oldAreas || areas == newAreas) << at;
                   EXPECT_TRUE(list == oldList || list == newList) << at;
                   EXPECT_EQ(fixture::leftoversIn(board.c("BBS")), std::vector<std::string>{})
                       << at;
                 });
}

}  // namespace
