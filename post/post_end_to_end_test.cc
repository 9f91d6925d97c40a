// Whole runs that pack the list with the real archivers through the real /bin/sh and then
// refresh or append the list's entry in a .DIR.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "tools/faulty_files.h"
#include "tools/test_board.h"

namespace {

using fixture::Board;
using fixture::FileEntry;
using fixture::paddedName;
using fixture::says;

constexpr std::size_t kRecord = 146;
const std::uint16_t kToday = fixture::dayOf(1997, 3, 7);

// A board whose list is packed by the archiver on line 6 into the archive on line 7, and
// whose NEWFILES.DIR offers the archive.
void makePackingBoard(Board& board, const std::string& archiver, const std::string& archive,
                      const std::vector<FileEntry>& newFiles) {
  board.config(
      {"C:\\BBS", "ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", archiver, archive, "NEWFILES.DIR"});
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0}});
  board.dirFile("UTILS.DIR", {{paddedName("TOOLS.ZIP"), "Tools", 0, 0, 2048, "U", "03/01/97",
                               fixture::dayOf(1997, 3, 1), -1}});
  board.dirFile("NEWFILES.DIR", newFiles);
}

std::string dirBytes(const Board& board) {
  return fixture::readFile(board.c("BBS/DATA/NEWFILES.DIR"));
}

std::string record(const std::string& dir, std::size_t n) {
  return dir.substr(n * kRecord, kRecord);
}

// The .DIR update has got as far as a .BKP of at least `copied` bytes, or further: the
// .DIR no longer has its original size once the .BKP has taken its place.
bool updateReached(const std::string& backup, const std::string& dir, std::uintmax_t original,
                   std::uintmax_t copied) {
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(backup, error);
  if (!error && size >= copied) return true;
  size = std::filesystem::file_size(dir, error);
  return !error && size != original;
}

std::int64_t sizeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The entry of an existing .DIR, with bytes in the places no field claims, which a refresh
// must leave as they are.
std::string storedEntry(const std::string& name, const std::string& description) {
  fixture::Bytes bytes = fixture::fileRecordBytes(
      {paddedName(name), description, 7, 9, 123, "Sysop", "01/01/97", 4380, 4});
  bytes[81] = 0xEF;
  bytes[82] = 0xBE;
  for (std::size_t i = 135; i < kRecord; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  bytes[13 + 1 + description.size()] = 'Z';  // past the text of Description
  return std::string(bytes.begin(), bytes.end());
}

// What a refresh makes of a stored entry: size and date fields, nothing else.
std::string refreshed(std::string entry, std::int64_t size) {
  entry[78] = static_cast<char>(size % 128);
  entry[79] = static_cast<char>((size / 128) & 0xFF);
  entry[80] = static_cast<char>((size / 128) >> 8);
  entry.replace(120, 9, std::string("\x08") + "03/07/97");
  entry[129] = static_cast<char>(kToday & 0xFF);
  entry[130] = static_cast<char>(kToday >> 8);
  return entry;
}

void writeDir(const Board& board, const std::string& bytes) {
  fixture::writeFile(board.c("BBS/DATA/NEWFILES.DIR"), bytes);
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

TEST(Packing, ZipRefreshesTheEntryInPlace) {
  Board board;
  makePackingBoard(board, "zip -q -j", "ALLFILES.ZIP", {});
  std::string other = storedEntry("OTHER.ZIP", "Another file");
  std::string mine = storedEntry("ALLFILES.ZIP", "Keep this description");
  writeDir(board, other + mine + other);
  chmod(board.c("BBS/DATA/NEWFILES.DIR").c_str(), 0664);

  fixture::RunResult result = board.runWithConfig({"/U"});
  ASSERT_EQ(result.code, 0) << result.out;
  std::string zip = board.dir / "ALLFILES.ZIP";
  ASSERT_TRUE(exists(zip));
  fixture::RunResult unzip = fixture::runProgram("/usr/bin/unzip", board.dir.path(),
                                                 {"-p", "ALLFILES.ZIP", "ALLFILES.TXT"}, {});
  EXPECT_EQ(unzip.out, fixture::readFile(board.dir / "ALLFILES.TXT"));  // it holds the list

  std::string dir = dirBytes(board);
  ASSERT_EQ(dir.size(), 3 * kRecord);
  EXPECT_EQ(record(dir, 0), other);
  EXPECT_EQ(record(dir, 1), refreshed(mine, sizeOf(zip)));
  EXPECT_EQ(record(dir, 2), other);
  struct stat st {};
  stat(board.c("BBS/DATA/NEWFILES.DIR").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0664u) << "the .DIR keeps its permissions";

  EXPECT_TRUE(says(result, "Attempting to compress filelist...\n"));
  EXPECT_TRUE(says(result, "\nAllocated "));
  EXPECT_TRUE(says(result, " bytes on disk\n\nSwap Status: Success\n"));
  EXPECT_TRUE(says(result,
                   "\u25A0 Updating NEWFILES.DIR\n"
                   "  Searching for ALLFILES.ZIP: Found!  Updating record.\n"))
      << result.out;
  // The run's last line sums it up, archive and .DIR included.
  EXPECT_TRUE(std::regex_search(
      result.out,
      std::regex(R"(\nALLFILES\.TXT: 1 file in 1 area \(1 offline\), [0-9,]+ bytes; )"
                 R"(packed into ALLFILES\.ZIP; NEWFILES\.DIR updated; [0-9]+\.[0-9] s\n$)")))
      << result.out;
  EXPECT_FALSE(exists(board.c("BBS/DATA/NEWFILES.BKP")));
  EXPECT_FALSE(exists(board.dir / "VORNSWAP.$$$"));
}

TEST(Packing, ArjRefreshesEveryMatchingEntry) {
  Board board;
  makePackingBoard(board, "arj a -y", "list.arj", {});
  std::string first = storedEntry("LIST.ARJ", "First");
  std::string second = storedEntry("LIST.ARJ", "Second");
  std::string cased = storedEntry("list.arj", "Lower case does not match");
  writeDir(board, first + cased + second);

  fixture::RunResult result = board.runWithConfig({});
  ASSERT_EQ(result.code, 0) << result.out;
  std::string arj = board.dir / "list.arj";
  ASSERT_TRUE(exists(arj));
  fixture::RunResult listing =
      fixture::runProgram("/usr/bin/arj", board.dir.path(), {"l", "list.arj"}, {});
  EXPECT_NE(listing.out.find("ALLFILES.TXT"), std::string::npos) << listing.out;

  std::string dir = dirBytes(board);
  ASSERT_EQ(dir.size(), 3 * kRecord);
  EXPECT_EQ(record(dir, 0), refreshed(first, sizeOf(arj)));
  EXPECT_EQ(record(dir, 1), cased);
  EXPECT_EQ(record(dir, 2), refreshed(second, sizeOf(arj)));
  std::string found = "Found!  Updating record.\n";
  std::string both = result.out + result.err;
  EXPECT_NE(both.find(found), both.rfind(found)) << "one Found line for each";
  EXPECT_TRUE(says(result, "Searching for list.arj: "));  // as configured
}

TEST(Packing, NewEntryAppendedToAnEmptyDir) {
  for (bool onlyNew : {false, true}) {
    Board board;
    makePackingBoard(board, "zip -q -j", "C:\\BBS\\FL.ZIP", {});
    fixture::RunResult result = board.runWithConfig(onlyNew ? std::vector<std::string>{"/*!7"}
                                                            : std::vector<std::string>{});
    ASSERT_EQ(result.code, 0) << result.out;
    std::int64_t size = sizeOf(board.c("BBS/FL.ZIP"));
    ASSERT_GT(size, 0);
    fixture::Bytes expected = fixture::fileRecordBytes(
        {paddedName("FL.ZIP"),
         std::string(onlyNew ? "New files" : "Allfiles") + " listing compiled on 03/07/97.", 0, 0,
         static_cast<std::uint32_t>(size), "VORNList", "03/07/97", kToday, -1});
    EXPECT_EQ(dirBytes(board), std::string(expected.begin(), expected.end()));
    EXPECT_TRUE(says(result,
                     "Searching for C:\\BBS\\FL.ZIP: Not Found.\n"
                     "Writing and appending new record.\n"))
        << result.out;
  }
}

TEST(Packing, WithoutAnArchiverTheEntryNamesTheListItself) {
  Board board;
  makePackingBoard(board, "", "", {});
  fixture::RunResult result = board.runWithConfig({});
  ASSERT_EQ(result.code, 0);
  EXPECT_FALSE(says(result, "compress"));
  EXPECT_EQ(record(dirBytes(board), 0).substr(0, 13), std::string("\x0C") + "ALLFILES.TXT");
}

TEST(Packing, FailedArchiverRunsLeaveTheDirUntouched) {
  struct Case {
    const char* name;
    std::string archiver;
    std::vector<std::string> env;
    std::string status;
  };
  const Case cases[] = {
      {"the archiver fails", "zip -q -j -Z nosuchmethod", {}, "Failed: Archiver exit code 16"},
      {"no such archiver", "nosucharchiver -a", {}, "Failed: Archiver exit code 127"},
      {"COMSPEC names nothing", "zip -q -j", {"COMSPEC=/no/such/shell"}, "Failed: Path not found"},
      {"COMSPEC empty", "zip -q -j", {"COMSPEC="}, "Failed: File not found"},
  };
  for (const Case& c : cases) {
    Board board;
    makePackingBoard(board, c.archiver, "ALLFILES.ZIP", {});
    std::string before = storedEntry("ALLFILES.ZIP", "Old entry");
    writeDir(board, before);
    std::vector<std::string> env = c.env;
    fixture::RunResult result = board.run({"/CC:\\BBS\\VORN.CFG"}, env);
    EXPECT_EQ(result.code, 6) << c.name;  // the list is there, packing it failed
    EXPECT_NE(result.err.find("vorn: Swap Status: " + c.status + "\n"), std::string::npos)
        << c.name << "\n"
        << result.err;
    EXPECT_NE(result.err.find("vorn: NEWFILES.DIR not updated due to swap error!\n"),
              std::string::npos)
        << c.name;
    EXPECT_FALSE(says(result, "Updating NEWFILES.DIR")) << c.name;
    EXPECT_EQ(dirBytes(board), before) << c.name;
    EXPECT_FALSE(exists(board.dir / "VORNSWAP.$$$")) << c.name;
  }
}

// What the .DIR update needs is looked at before the list goes in place: a .DIR that cannot
// be read or written, or whose last record is cut short, ends the run with last night's list
// beside it. Only what the archiver leaves, or not, is known after: such a failure ends with
// a code of its own and says that the list is new.
TEST(Packing, BadDirUpdates) {
  struct Case {
    const char* name;
    std::string archiver;
    std::function<void(Board&)> damage;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"archive missing after a run that succeeded", "true", [](Board&) {}, 7,
       "The list and its copies are new all the same: ALLFILES.TXT."},
      {"an archiver line of NUL bytes", std::string(4, '\0'), [](Board&) {}, 1,
       "The archiver cannot be run."},
      {"the archive's directory missing", "zip -q -j",
       [](Board& b) {
         b.config({"C:\\BBS", "ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "zip -q -j",
                   "C:\\NO\\ALLFILES.ZIP", "NEWFILES.DIR"});
       },
       1, "The archive cannot be written."},
      {".DIR not a multiple of 146", "zip -q -j",
       [](Board& b) { writeDir(b, storedEntry("A.ZIP", "a") + "partial"); }, 100,
       "Runtime error 100."},
      {".BKP cannot be created", "zip -q -j",
       [](Board& b) { std::filesystem::create_directory(b.c("BBS/DATA/NEWFILES.BKP")); }, 1,
       "An error occurred writing NEWFILES.BKP ."},
      {".DIR made read-only", "zip -q -j",
       [](Board& b) { chmod(b.c("BBS/DATA/NEWFILES.DIR").c_str(), 0444); }, 1,
       "An error occurred writing NEWFILES.DIR ."},
      {".DIR cannot be read", "zip -q -j",
       [](Board& b) {
         std::filesystem::remove(b.c("BBS/DATA/NEWFILES.DIR"));
         std::filesystem::create_directory(b.c("BBS/DATA/NEWFILES.DIR"));
       },
       1, "An error occurred reading NEWFILES.DIR ."},
  };
  for (const Case& c : cases) {
    Board board;
    makePackingBoard(board, c.archiver, "ALLFILES.ZIP", {});
    writeDir(board, storedEntry("B.ZIP", "b"));
    c.damage(board);
    std::string before =
        std::filesystem::is_regular_file(board.c("BBS/DATA/NEWFILES.DIR")) ? dirBytes(board) : "";
    std::string lastNight = "last night's list";
    fixture::writeFile(board.dir / "ALLFILES.TXT", lastNight);
    fixture::RunResult result = board.runWithConfig({});
    EXPECT_EQ(result.code, c.code) << c.name << "\n" << result.out;
    EXPECT_TRUE(says(result, c.message)) << c.name << "\n" << result.out << result.err;
    EXPECT_EQ(fixture::readFile(board.dir / "ALLFILES.TXT") != lastNight, c.code == 7) << c.name;
    // --check finds the same.
    fixture::RunResult check = board.run({"--check", "/CC:\\BBS\\VORN.CFG"});
    EXPECT_EQ(check.code, c.code == 7 ? 0 : 1) << c.name << "\n" << check.err;
    if (c.code != 7) {
      EXPECT_TRUE(says(check, c.message)) << c.name << "\n" << check.err;
    }
    if (!before.empty()) {
      EXPECT_EQ(dirBytes(board), before) << c.name;
    }
    EXPECT_FALSE(exists(board.dir / "VORNSWAP.$$$")) << c.name;
    EXPECT_FALSE(std::filesystem::is_regular_file(board.c("BBS/DATA/NEWFILES.BKP"))) << c.name;
  }
}

TEST(Packing, TheChildSeesTheSwapFileWhichIsGoneAfterwards) {
  Board board;
  makePackingBoard(board, "cp VORNSWAP.* seen.swp; zip -q -j", "ALLFILES.ZIP", {});
  fixture::RunResult result = board.runWithConfig({});
  ASSERT_EQ(result.code, 0) << result.out;
  std::string both = result.out + result.err;
  std::size_t at = both.find("Allocated ");
  ASSERT_NE(at, std::string::npos);
  std::int64_t allocated = std::stoll(both.substr(at + 10));
  EXPECT_GT(allocated, 0);
  EXPECT_EQ(sizeOf(board.dir / "seen.swp"), allocated);  // the image really was written
  EXPECT_FALSE(exists(board.dir / "VORNSWAP.$$$"));
  EXPECT_TRUE(says(result, "Swap Status: Success"));
}

// Ctrl-C, SIGTERM and SIGHUP during the archiver end the run alike: the archiver with it,
// the swap file removed, the .DIR as it was.
// Whether a process runs (and is no zombie) with exactly this command line.
bool running(const std::string& commandLine) {
  std::error_code error;
  for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
    std::string name = process.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (fixture::readProcessFile(std::stoi(name), "cmdline") == commandLine) return true;
  }
  return false;
}

// Every signal that ends a run ends the archiver's whole process group with it: the shell,
// and what the shell started for its command (here a sleep it forked). A job the shell put
// in the background has INT and QUIT ignored and outlives the shell: it is ended with the
// rest of the group at every end of the run, the normal end (signal 0 here) included.
TEST(Packing, SignalsDuringTheArchiverEndTheRunCleanly) {
  struct Case {
    int signal;
    bool background;
  };
  std::vector<Case> cases;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    cases.push_back({signal, false});
  }
  for (int signal : {SIGINT, SIGQUIT, 0}) cases.push_back({signal, true});
  for (const Case& c : cases) {
    Board board;
    // A sleep of its own length, to be told from any other.
    std::string seconds =
        "20." + std::to_string(getpid()) + std::to_string(c.signal) + (c.background ? "1" : "0");
    std::string sleeper = std::string("sleep\0", 6) + seconds + std::string(1, '\0');
    std::string archiver = "echo $$ > archiver.pid; sleep " + seconds + "; true";
    if (c.background) {
      archiver = c.signal != 0 ? "echo $$ > archiver.pid; sleep " + seconds + " & wait; true"
                               : "sleep " + seconds + " & zip -q -j";
    }
    makePackingBoard(board, archiver, "ALLFILES.ZIP", {});
    std::string before = storedEntry("ALLFILES.ZIP", "Old entry");
    writeDir(board, before);
    // Signalled once the archiver has started and said so.
    std::string pidFile = board.dir / "archiver.pid";
    fixture::RunResult result = fixture::runProgramInterrupted(
        VORN_BINARY, board.dir.path(), {"/CC:\\BBS\\VORN.CFG"},
        {"VORN_DRIVE_C=" + board.dir / "c", fixture::k7March1997},
        [&](pid_t) {
          std::error_code error;
          return c.signal != 0 && std::filesystem::file_size(pidFile, error) > 0 && !error &&
                 running(sleeper);
        },
        c.signal != 0 ? c.signal : SIGTERM);
    std::string at = std::to_string(c.signal) + (c.background ? " in the background" : "");
    int expected = c.signal == 0 ? 0 : c.signal == SIGINT ? 255 : 128 + c.signal;
    EXPECT_EQ(result.code, expected) << at << result.out;
    EXPECT_EQ(says(result, "^C\n"), c.signal == SIGINT) << at << result.out;
    EXPECT_FALSE(exists(board.dir / "VORNSWAP.$$$")) << at;
    if (c.signal != 0) {
      EXPECT_EQ(dirBytes(board), before) << at;
    }
    EXPECT_FALSE(running(sleeper)) << "the archiver outlived the run, signal " << at;
  }
}

// What the archiver says: its standard output with the run's lines, its standard error on
// the run's; under --quiet, as the nightly job runs (no terminal, nothing on standard input),
// nothing at all when it succeeds, and everything it said, after the failed Swap Status,
// when it fails.
TEST(Packing, TheArchiversWordsUnderQuietAndWithout) {
  struct Case {
    const char* archiver;
    const char* archive;
    bool fails;
    const char* says;   // a line of its, on its standard output
    const char* moans;  // and one on its standard error; "" for none
  };
  const Case cases[] = {
      {"zip -j", "ALLFILES.ZIP", false, "adding: ALLFILES.TXT", ""},
      {"zip -q -j", "ALLFILES.ZIP", false, "", ""},
      {"arj a -y", "ALLFILES.ARJ", false, "Adding", ""},
      {"echo talking; echo moaning >&2; false", "X.ZIP", true, "talking", "moaning"},
  };
  for (const Case& c : cases) {
    for (bool quiet : {true, false}) {
      Board board;
      makePackingBoard(board, c.archiver, c.archive, {});
      std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG"};
      if (quiet) args.push_back("--quiet");
      fixture::RunResult result = board.run(args);
      std::string at = std::string(c.archiver) + (quiet ? ", quiet" : "");
      EXPECT_EQ(result.code, c.fails ? 6 : 0) << at << result.err;
      if (quiet && !c.fails) {
        EXPECT_EQ(result.out, "") << at;
        EXPECT_EQ(result.err, "") << at;
        continue;
      }
      if (quiet) {
        EXPECT_EQ(result.out, "") << at;
        std::size_t failed = result.err.find("vorn: Swap Status: Failed: Archiver exit code 1\n");
        ASSERT_NE(failed, std::string::npos) << at << result.err;
        EXPECT_NE(result.err.find("vorn: " + std::string(c.says) + "\n", failed), std::string::npos)
            << at << result.err;
        EXPECT_NE(result.err.find("vorn: " + std::string(c.moans) + "\n", failed),
                  std::string::npos)
            << at << result.err;
        continue;
      }
      if (*c.says != '\0') {
        EXPECT_NE(result.out.find(c.says), std::string::npos) << at << result.out;
        EXPECT_EQ(result.err.find(c.says), std::string::npos) << at;
      }
      if (*c.moans != '\0') {
        EXPECT_NE(result.err.find(c.moans), std::string::npos) << at << result.err;
        EXPECT_EQ(result.out.find(c.moans), std::string::npos) << at;
      }
    }
  }
}

TEST(Packing, NoSwapSpaceOnAFullDisk) {
  Board board;
  makePackingBoard(board, "zip -q -j", "ALLFILES.ZIP", {});
  std::string before = storedEntry("ALLFILES.ZIP", "Old entry");
  writeDir(board, before);
  // The run's current directory on a file system far smaller than the program's image.
  std::string small = board.dir / "small";
  std::filesystem::create_directory(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "zip -q -j",
                "C:\\BBS\\ALLFILES.ZIP", "NEWFILES.DIR"});
  fixture::RunResult result =
      fixture::runProgram(VORN_BINARY, small, {"/CC:\\BBS\\VORN.CFG"},
                          {"VORN_DRIVE_C=" + board.dir / "c", fixture::k7March1997});
  umount(small.c_str());
  EXPECT_EQ(result.code, 6) << result.out;
  EXPECT_TRUE(says(result, "Unable to allocate swap space\n")) << result.out;
  EXPECT_TRUE(says(result, "vorn: " + small + "/VORNSWAP.$$$: not enough free space for "))
      << result.err;
  EXPECT_NE(result.err.find("vorn: Swap Status: Failed: Swap error\n"), std::string::npos)
      << result.err;
  EXPECT_TRUE(says(result, "NEWFILES.DIR not updated due to swap error!"));
  EXPECT_EQ(dirBytes(board), before);
  EXPECT_FALSE(exists(board.c("BBS/ALLFILES.ZIP")));  // the archiver was never started
}

// A run started where no file can be made (/proc here; / for a unit without a working
// directory) cannot make its swap file: the run says which file and why, and --check,
// which passes over no path the run creates, said so before.
TEST(Packing, TheSwapFileWhereNoFileCanBeMade) {
  Board board;
  makePackingBoard(board, "zip -q -j", "ALLFILES.ZIP", {});
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "zip -q -j",
                "C:\\BBS\\ALLFILES.ZIP", "NEWFILES.DIR"});
  std::vector<std::string> env{"VORN_DRIVE_C=" + board.dir / "c", fixture::k7March1997};
  fixture::RunResult check =
      fixture::runProgram(VORN_BINARY, "/proc", {"--check", "/CC:\\BBS\\VORN.CFG"}, env);
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.err.find("vorn: The swap file cannot be written. /proc/VORNSWAP.$$$: "
                           "a file system of the kernel's"),
            std::string::npos)
      << check.err;
  fixture::RunResult result =
      fixture::runProgram(VORN_BINARY, "/proc", {"/CC:\\BBS\\VORN.CFG"}, env);
  EXPECT_EQ(result.code, 6) << result.out;
  EXPECT_TRUE(says(result, "Unable to allocate swap space\n")) << result.out;
  // Named from the root: from cron the working directory is anybody's guess.
  EXPECT_NE(result.err.find("vorn: /proc/VORNSWAP.$$$: a file system of the kernel's"),
            std::string::npos)
      << result.err;
}

}  // namespace

namespace {

TEST(Packing, LongPathsReachTheArchiverWhole) {
  Board board;
  makePackingBoard(board, "zip -q -j", "C:\\BBS\\ALLFILES.ZIP", {});
  std::string deep;  // 20 levels of directories below drive C:
  for (int i = 0; i < 20; ++i) deep += "/DIRECTORY" + std::to_string(i);
  std::filesystem::create_directories(board.c(deep.substr(1)));
  std::string boardForm = deep;
  for (char& c : boardForm) c = c == '/' ? '\\' : c;
  board.config({"C:\\BBS", "C:" + boardForm + "\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT",
                "zip -q -j", "C:\\BBS\\ALLFILES.ZIP", "NEWFILES.DIR"});
  // The command line the shell gets is longer than the 255 characters of a DOS one.
  ASSERT_GT((board.c("BBS/ALLFILES.ZIP") + board.c(deep.substr(1))).size(), 255u);
  fixture::RunResult result = board.runWithConfig({});
  ASSERT_EQ(result.code, 0) << result.out;
  EXPECT_TRUE(says(result, "Swap Status: Success")) << result.out;
  fixture::RunResult unzip = fixture::runProgram(
      "/usr/bin/unzip", board.dir.path(), {"-p", board.c("BBS/ALLFILES.ZIP"), "ALLFILES.TXT"}, {});
  EXPECT_EQ(unzip.out, fixture::readFile(board.c(deep.substr(1) + "/ALLFILES.TXT")));
}

}  // namespace

namespace {

TEST(Packing, WhenNoDirIsUpdated) {
  struct Case {
    const char* name;
    std::string dataPath;
    std::string line8;
  };
  const Case cases[] = {
      {"line 8 empty", "C:\\BBS\\DATA\\", ""},
      {"no such .DIR", "C:\\BBS\\DATA\\", "NOSUCH.DIR"},
      // The existence test puts DataPath as stored before line 8, with no separator between.
      {"line 8 with a directory", "C:\\BBS\\DATA\\", "C:\\BBS\\DATA\\NEWFILES.DIR"},
      {"DataPath without its final separator", "C:\\BBS\\DATA", "NEWFILES.DIR"},
  };
  for (const Case& c : cases) {
    Board board;
    makePackingBoard(board, "", "", {});
    board.host({c.dataPath, "Board", "1", "Sysop", {}});
    board.config({"C:\\BBS", "ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "", "", c.line8});
    std::string before = storedEntry("ALLFILES.TXT", "Old");
    writeDir(board, before);
    fixture::RunResult result = board.runWithConfig({});
    EXPECT_EQ(result.code, 0) << c.name << "\n" << result.out;
    EXPECT_FALSE(says(result, "Updating")) << c.name;
    EXPECT_FALSE(says(result, "not updated")) << c.name;
    EXPECT_EQ(dirBytes(board), before) << c.name;
  }
}

}  // namespace

namespace {

// Names planted where vorn writes its .BKP and its swap file: whatever they lead to is left
// alone, and the files vorn makes are its own.
TEST(Packing, PlantedLinksAreNeverWrittenThrough) {
  Board board;
  makePackingBoard(board, "stat -c %a VORNSWAP.* > swapmode; zip -q -j", "ALLFILES.ZIP", {});
  std::string before = storedEntry("ALLFILES.ZIP", "Old entry");
  writeDir(board, before);
  fixture::writeFile(board.dir / "victim", std::string("precious"));
  chmod((board.dir / "victim").c_str(), 0640);
  ASSERT_EQ(symlink((board.dir / "victim").c_str(), board.c("BBS/DATA/NEWFILES.BKP").c_str()), 0);
  ASSERT_EQ(symlink((board.dir / "victim").c_str(), (board.dir / "VORNSWAP.$$$").c_str()), 0);
  fixture::RunResult result = board.runWithConfig({});
  ASSERT_EQ(result.code, 0) << result.out;
  EXPECT_TRUE(says(result, "Found!")) << result.out;
  EXPECT_EQ(fixture::readFile(board.dir / "victim"), "precious");
  struct stat st {};
  stat((board.dir / "victim").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  lstat(board.c("BBS/DATA/NEWFILES.DIR").c_str(), &st);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(dirBytes(board).size(), kRecord);
  EXPECT_EQ(fixture::readFile(board.dir / "swapmode"), "600\n");
  EXPECT_FALSE(exists(board.c("BBS/DATA/NEWFILES.BKP")));
}

// A second run updating the same .DIR waits for the first one's lock, trying again every
// 50 ms; one that does not get it within 5 s changes nothing. The first run is a disk on
// which the .DIR's lock is held for so many tries, and the wait is on that disk's clock.
TEST(Packing, RunsUpdatingOneDirTakeTurns) {
  using std::chrono::milliseconds;
  const struct {
    int heldTries;  // -1: held all along
    int code;
    milliseconds waited;
  } cases[] = {{3, 0, milliseconds(150)}, {-1, 7, milliseconds(5000)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heldTries);
    Board board;
    makePackingBoard(board, "", "", {});
    std::string before = storedEntry("B.ZIP", "b");
    writeDir(board, before);
    fixture::FaultyFiles files;
    files.holdFileLocks(c.heldTries);
    fixture::RunResult result = board.runInProcess(files, {"/CC:\\BBS\\VORN.CFG"});
    EXPECT_EQ(result.code, c.code) << result.out << result.err;
    EXPECT_EQ(files.waited(), c.waited);
    if (c.code == 0) {
      EXPECT_EQ(dirBytes(board).size(), 2 * kRecord);
      EXPECT_EQ(record(dirBytes(board), 0), before);
    } else {
      EXPECT_TRUE(says(result, "NEWFILES.DIR is being updated by another run.")) << result.out;
      // The list went in place before the .DIR's lock was waited for.
      EXPECT_TRUE(says(result, "The list and its copies are new all the same: ALLFILES.TXT."))
          << result.err;
      EXPECT_EQ(dirBytes(board), before);
    }
    EXPECT_FALSE(exists(board.c("BBS/DATA/NEWFILES.BKP")));
  }
}

// Overlapping runs on one .DIR: each appends its entry, none is lost, and no record is ever
// mixed or zero-filled.
TEST(Packing, OverlappingRunsKeepEveryUpdate) {
  Board board;
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0}});
  board.dirFile("UTILS.DIR", {});
  writeDir(board, "");
  constexpr int kRuns = 6;
  for (int i = 0; i < kRuns; ++i) {
    std::string name = "LIST" + std::to_string(i) + ".TXT";
    fixture::writeFile(board.c("BBS/RUN" + std::to_string(i) + ".CFG"),
                       fixture::crlfLines({"C:\\BBS", "C:\\BBS\\" + name, "", "",
                                           "C:\\BBS\\AREAS.DAT", "", "", "NEWFILES.DIR"}));
  }
  std::vector<std::thread> runs;
  std::vector<fixture::RunResult> results(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    runs.emplace_back(
        [&, i] { results[i] = board.run({"/CC:\\BBS\\RUN" + std::to_string(i) + ".CFG"}); });
  }
  for (std::thread& t : runs) t.join();
  std::string dir = dirBytes(board);
  ASSERT_EQ(dir.size(), kRuns * kRecord);
  std::set<std::string> names;
  for (int i = 0; i < kRuns; ++i) {
    EXPECT_EQ(results[i].code, 0) << results[i].out;
    names.insert(record(dir, static_cast<std::size_t>(i)).substr(1, 12));
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kRuns));
  EXPECT_EQ(names.count("LIST0   .TXT"), 1u);
}

// The board appends to the .DIR while vorn copies it: the appended record is in the .DIR
// afterwards, whenever it came.
TEST(Packing, ARecordTheBoardAppendsIsNeverLost) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 12; ++round) {
    Board board;
    makePackingBoard(board, "", "", {});
    std::string existing;
    for (int i = 0; i < 30000; ++i) existing += storedEntry("F" + std::to_string(i) + ".ZIP", "x");
    writeDir(board, existing);
    std::string appended = storedEntry("UPLOAD.ZIP", "Uploaded during the update");
    // Every other round appends just as the copy is whole, where a rename would lose the
    // record; the others at a random point of the copy.
    std::uintmax_t appendAt = round % 2 == 0 ? existing.size() + kRecord
                                             : std::uniform_int_distribution<std::uintmax_t>(
                                                   0, existing.size() + kRecord)(random);
    std::string dirPath = board.c("BBS/DATA/NEWFILES.DIR");
    std::string backup = board.c("BBS/DATA/NEWFILES.BKP");
    std::thread boardProcess([&] {
      EXPECT_TRUE(fixture::waitUntil(
          [&] { return updateReached(backup, dirPath, existing.size(), appendAt); }));
      int fd = open(dirPath.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(write(fd, appended.data(), appended.size()), static_cast<ssize_t>(appended.size()));
      close(fd);
    });
    fixture::RunResult result = board.runWithConfig({});
    boardProcess.join();
    ASSERT_EQ(result.code, 0) << result.out;
    std::string dir = dirBytes(board);
    ASSERT_EQ(dir.size() % kRecord, 0u);
    EXPECT_TRUE(dir.substr(0, existing.size()) == existing) << "round " << round;
    EXPECT_NE(dir.find(appended), std::string::npos) << "round " << round << ", " << appendAt;
    EXPECT_NE(dir.find("ALLFILES.TXT"), std::string::npos);
  }
}

TEST(Packing, AListOnStandardOutputIsNoFileToOffer) {
  Board board;
  makePackingBoard(board, "", "", {});
  board.config({"C:\\BBS", "", "", "", "C:\\BBS\\AREAS.DAT", "", "", "NEWFILES.DIR"});
  std::string before = storedEntry("B.ZIP", "b");
  writeDir(board, before);
  fixture::RunResult result = board.runWithConfig({});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_TRUE(says(result, "NEWFILES.DIR not updated: the list went to standard output."))
      << result.err;
  EXPECT_EQ(result.out.find("NEWFILES"), std::string::npos);  // the list stays the list
  EXPECT_EQ(dirBytes(board), before);
  EXPECT_FALSE(exists(board.c("BBS/DATA/NEWFILES.BKP")));
}

}  // namespace

namespace {

// The run killed outright at random moments of the .DIR update: the .DIR is always there,
// either wholly the old one or wholly the new one, and the next run updates it.
TEST(Packing, KilledAtAnyMomentTheDirIsOldOrNew) {
  std::string existing;
  for (int i = 0; i < 30000; ++i) existing += storedEntry("F" + std::to_string(i) + ".ZIP", "x");
  // The moments are spread over the copy and the replace.
  std::mt19937 random(1222);
  for (int round = 0; round < 16; ++round) {
    Board board;
    makePackingBoard(board, "", "", {});
    writeDir(board, existing);
    std::uintmax_t killAt =
        std::uniform_int_distribution<std::uintmax_t>(0, existing.size() + kRecord)(random);
    std::string backup = board.c("BBS/DATA/NEWFILES.BKP");
    std::string dirPath = board.c("BBS/DATA/NEWFILES.DIR");
    fixture::runProgramInterrupted(
        VORN_BINARY, board.dir.path(), {"/CC:\\BBS\\VORN.CFG"},
        {"VORN_DRIVE_C=" + board.dir / "c", fixture::k7March1997},
        [&](pid_t) { return updateReached(backup, dirPath, existing.size(), killAt); }, SIGKILL);
    ASSERT_TRUE(exists(board.c("BBS/DATA/NEWFILES.DIR"))) << "round " << round;
    std::string dir = dirBytes(board);
    if (dir != existing) {
      ASSERT_EQ(dir.size(), existing.size() + kRecord) << "round " << round;
      EXPECT_TRUE(dir.compare(0, existing.size(), existing) == 0) << "round " << round;
      EXPECT_EQ(record(dir, 30000).substr(0, 13), std::string("\x0C") + "ALLFILES.TXT");
    }
    if (round == 15) {
      fixture::RunResult again = board.runWithConfig({});
      EXPECT_EQ(again.code, 0) << again.out;
      EXPECT_FALSE(exists(board.c("BBS/DATA/NEWFILES.BKP")));
    }
  }
}

}  // namespace
