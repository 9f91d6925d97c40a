// Whole runs of the program on boards written by the fixture builder: the list it writes,
// byte for byte, what it says on the console and its exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>

#include "tools/temp_dir.h"
#include "tools/test_board.h"

namespace {

using fixture::Area;
using fixture::Board;
using fixture::expectedFile;
using fixture::FileEntry;
using fixture::k7March1997;
using fixture::kRule;
using fixture::paddedName;
using fixture::says;

// The example header box and area section the list is laid out by, run end to end.
TEST(EndToEnd, HeaderBoxAndLegendOfTheExampleBoard) {
  Board board;
  // The board's name, number and sysop appear in the header box, so they must agree with
  // header_example.txt, as must the pairs of numbers below them.
  board.host({"C:\\BBS\\DATA\\",
              "Example Board",
              "555-0100",
              "Example Sysop",
              {{1, 100, 200, 0}, {2, 300, 400, 5}}});
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\", 0, 1, 0}});
  board.dirFile("UTILS.DIR", {});
  fixture::RunResult result = board.runWithConfig({"/*7"});
  ASSERT_EQ(result.code, 0) << result.out;
  std::string expected = expectedFile("header_example.txt");
  std::string list = board.list();
  // The length is asserted first because substr throws when its start lies past the end, which
  // would hide the real difference behind an exception.
  ASSERT_GE(list.size(), expected.size());
  EXPECT_EQ(list.substr(0, expected.size()), expected);
  EXPECT_EQ(list.substr(expected.size(), 2), "\r\n");  // the first area heading's empty line
}

TEST(EndToEnd, AreaSectionAndGrandTotalsOfTheExampleArea) {
  Board board;
  // The download directory named here is the one that receives TOOLS.ZIP below, as FILES/UTILS
  // under the directory for drive C:.
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0}});
  board.dirFile("UTILS.DIR",
                {{paddedName("TOOLS.ZIP"), "Disk and file tools for the sysop", 0, 0,
                  1582 * 128 + 78, "Example User", "02/28/97", fixture::dayOf(1997, 2, 28), 0},
                 {paddedName("README.TXT"), "Read this first", 0, 0, 2000, "Another User",
                  "01/15/97", fixture::dayOf(1997, 1, 15), -1}});
  // One extended description is written, at position 0. The last number of TOOLS.ZIP's entry is
  // that 0, while README.TXT has -1 and so no further lines.
  board.extended({{"Second line of the description"}});
  // TOOLS.ZIP gets a file of the size its record gives, 1582 * 128 + 78 = 202,574 bytes.
  // README.TXT gets none, so the section covers a file on disk and one that is missing.
  board.file("FILES/UTILS/TOOLS.ZIP", 1582 * 128 + 78);
  fixture::RunResult result = board.runWithConfig({"/U", "/*7"});
  ASSERT_EQ(result.code, 0) << result.out;
  // README.TXT, not new, has its info line too: /U puts one under every listed file.
  std::string section = expectedFile("area_example.txt");
  // The section is looked for between two rules, with the empty line after the first. The closing
  // rule is part of the search, so extra lines at the end of the section would make it fail.
  EXPECT_NE(board.list().find(kRule + "\r\n\r\n" + section + kRule + "\r\n"), std::string::npos)
      << board.list();
}

}  // namespace

namespace {

// A board that compiles: two areas, one of them empty.
// One area of that many offline files, for a list of some length.
void writeOneAreaOf(Board& board, int files) {
  // The names run from F0.ZIP upwards. Even for 200,000 files the longest base, F199999, has seven
  // characters and fits the eight of a DOS name, so no two entries are cut to the same name.
  std::vector<FileEntry> many;
  for (int i = 0; i < files; ++i) {
    many.push_back({paddedName("F" + std::to_string(i) + ".ZIP"), "A file of the test", 0, 0, 100,
                    "U", "03/01/97", 1, -1});
  }
  // No file is put into the download directory, which spares the tests the creation of thousands
  // of files; the length of the list comes from the records alone.
  board.areas({{"Many", "MANY", "C:\\FILES\\", 0, 0, 0}});
  board.dirFile("MANY.DIR", many);
}

void writeSmallBoard(Board& board) {
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0},
               {"Empty", "EMPTY", "C:\\FILES\\EMPTY\\", 1, 0, 0}});
  board.dirFile("UTILS.DIR", {{paddedName("TOOLS.ZIP"), "Tools", 0, 0, 2048, "U", "03/01/97",
                               fixture::dayOf(1997, 3, 1), -1}});
  board.dirFile("EMPTY.DIR", {});
  board.file("FILES/UTILS/tools.zip", 2048);
}

TEST(EndToEnd, FatalErrorsAndRunTimeErrors) {
  // One way to break a sound board, with the exit code and the words it must lead to. Code 1
  // stands for a fatal error with its own message; the other codes here are run-time errors whose
  // number is also the exit code.
  struct Case {
    const char* name;
    std::function<void(Board&)> damage;
    std::vector<std::string> args;  // after /C, unless the case gives its own /C
    int code;
    std::string message;
    // The line below the message that names the file: "@" stands for the board's drive C:
    // directory. Empty where the error is about no file.
    std::string detail = "";
  };
  // As the first argument this marks a case that brings its own /C or has none at all. The loop
  // takes it out again, so the program does not see it.
  const std::string noConfig = "-";
  const Case cases[] = {
      {"bad /* value", [](Board&) {}, {"/*x12"}, 1, "Invalid use of /* option."},
      {"/*0", [](Board&) {}, {"/*0"}, 1, "Invalid use of /* option."},
      {"no configuration file",
       [](Board&) {},
       {noConfig, "/U"},
       1,
       "Config file not found.",
       "no /C switch names the configuration file"},
      {"a /C naming nothing",
       [](Board&) {},
       {noConfig, "/Cnothing"},
       1,
       "Config file not found.",
       "NOTHING.CFG (./NOTHING.CFG): No such file or directory"},
      {"configuration on a drive not mapped",
       [](Board&) {},
       {noConfig, "/CD:\\BBS\\VORN.CFG"},
       1,
       "Config file not found.",
       "D:\\BBS\\VORN.CFG: drive D: is not mapped; set VORN_DRIVE_D to the directory that "
       "stands for it"},
      {"configuration in a directory that does not exist",
       [](Board&) {},
       {noConfig, "/CC:\\BBS\\OLD\\VORN.CFG"},
       1,
       "Config file not found.",
       "C:\\BBS\\OLD\\VORN.CFG (@/BBS/OLD/VORN.CFG): No such file or directory (no directory "
       "@/BBS/OLD)"},
      {"no QUENDRAL.DAT",
       [](Board& b) { std::filesystem::remove(b.c("BBS/QUENDRAL.DAT")); },
       {},
       1,
       "QUENDRAL.DAT not found in specified path.",
       "C:\\BBS\\QUENDRAL.DAT (@/BBS/QUENDRAL.DAT): No such file or directory"},
      {"QUENDRAL.DAT a directory",
       [](Board& b) {
         // The file has to go first, since a directory cannot be created under a name that a file
         // holds.
         std::filesystem::remove(b.c("BBS/QUENDRAL.DAT"));
         std::filesystem::create_directory(b.c("BBS/QUENDRAL.DAT"));
       },
       {},
       1,
       "An error occurred reading QUENDRAL.DAT.",
       "C:\\BBS\\QUENDRAL.DAT (@/BBS/QUENDRAL.DAT): Is a directory"},
      {"QUENDRAL.DAT shorter than its record",
       [](Board& b) { fixture::writeFile(b.c("BBS/QUENDRAL.DAT"), std::string(9470, '\0')); },
       {},
       100,
       "Runtime error 100.",
       "reading C:\\BBS\\QUENDRAL.DAT (@/BBS/QUENDRAL.DAT): the file ends inside a "
       "record"},
      {"no areas file",
       [](Board& b) { std::filesystem::remove(b.c("BBS/AREAS.DAT")); },
       {},
       1,
       "File listing .DIRs to process does not exist.",
       "C:\\BBS\\AREAS.DAT (@/BBS/AREAS.DAT): No such file or directory"},
      {"no EXTENDED.DAT",
       [](Board& b) { std::filesystem::remove(b.c("BBS/DATA/EXTENDED.DAT")); },
       {},
       1,
       "An error occurred reading EXTENDED.DAT.",
       "C:\\BBS\\DATA\\EXTENDED.DAT (@/BBS/DATA/EXTENDED.DAT): No such file or directory"},
      {"an empty areas file",
       [](Board& b) { b.areas({}); },
       {},
       1,
       "No areas specified.  Use /M option!"},
      {"areas file with a partial record",
       [](Board& b) {
         fixture::Bytes bytes =
             fixture::areaEntriesBytes({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 0, 0}});
         // A record takes 98 bytes, so the file holds one whole record and 40 zero bytes of a
         // second. The first area can be read, and the error comes from the incomplete one.
         bytes.resize(98 + 40);
         fixture::writeFile(b.c("BBS/AREAS.DAT"), bytes);
       },
       {},
       100,
       "Runtime error 100.",
       "reading C:\\BBS\\AREAS.DAT (@/BBS/AREAS.DAT): the file ends inside a record"},
      {"control bytes in a DirName are shown, not acted on",
       [](Board& b) {
         // The control bytes are shown as the glyphs of the DOS character set: the carriage return
         // as a note, the bell as a bullet and the backspaces as inverse bullets. Sent raw, they
         // would let a name overwrite the error message on a terminal.
         b.areas({{"Odd", "\r\aAll OK\b\b", "C:\\FILES\\", 0, 0, 0}});
       },
       {},
       1,
       "An error occurred reading \u266A\u2022All OK\u25D8\u25D8.DIR.",
       "C:\\BBS\\DATA\\\u266A\u2022All OK\u25D8\u25D8.DIR "
       "(@/BBS/DATA/\u266A\u2022All OK\u25D8\u25D8.DIR): No such file or directory"},
      {"a DirName that leads out of the data directory",
       [](Board& b) {
         // Taken from C:\BBS\DATA, the two steps up would end at the root of the drive. The name
         // is refused as such, with no word about whether a file is there.
         b.areas({{"Escape", "../../ZZ", "C:\\FILES\\", 0, 0, 0}});
       },
       {},
       1,
       "The DirName of area Escape leads out of its directory: ../../ZZ"},
      {"a DirName with a drive",
       [](Board& b) {
         // A drive letter would leave the data directory without any "..", so it gets the same
         // refusal.
         b.areas({{"Drive", "D:ZZ", "C:\\FILES\\", 0, 0, 0}});
       },
       {},
       1,
       "The DirName of area Drive leads out of its directory: D:ZZ"},
      {"a missing .DIR",
       [](Board& b) { std::filesystem::remove(b.c("BBS/DATA/UTILS.DIR")); },
       {},
       1,
       "An error occurred reading UTILS.DIR.",
       "C:\\BBS\\DATA\\UTILS.DIR (@/BBS/DATA/UTILS.DIR): No such file or directory"},
      {".DIR with a partial record",
       [](Board& b) { std::filesystem::resize_file(b.c("BBS/DATA/UTILS.DIR"), 146 + 10); },
       {},
       100,
       "Runtime error 100.",
       "reading C:\\BBS\\DATA\\UTILS.DIR (@/BBS/DATA/UTILS.DIR): the file ends inside a record"},
      {"header name is a directory",
       [](Board& b) {
         std::filesystem::create_directories(b.c("BBS/HEADER"));
         // The third line names the header. A header that does not exist is no error, as the full
         // board's third case shows, but one that is a directory ends the run.
         b.config(
             {"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "C:\\BBS\\HEADER", "", "C:\\BBS\\AREAS.DAT"});
       },
       {},
       5,
       "Runtime error 5.",
       "opening C:\\BBS\\HEADER (@/BBS/HEADER): Is a directory"},
      {"list in a directory that does not exist",
       [](Board& b) {
         // The list's directory is missing, so the run fails when it creates its output. The
         // detail line therefore says "creating" where the cases about reading say "opening" or
         // "reading".
         b.config({"C:\\BBS", "C:\\NOWHERE\\ALL.TXT", "", "", "C:\\BBS\\AREAS.DAT"});
       },
       {},
       3,
       "Runtime error 3.",
       "creating C:\\NOWHERE\\ALL.TXT (@/NOWHERE/ALL.TXT): No such file or directory (no "
       "directory @/NOWHERE)"},
      {"configuration file is a directory",
       [](Board& b) { std::filesystem::create_directories(b.c("BBS/DIR.CFG")); },
       {noConfig, "/CC:\\BBS\\DIR.CFG"},
       5,
       "Runtime error 5.",
       "opening C:\\BBS\\DIR.CFG (@/BBS/DIR.CFG): Is a directory"},
  };
  for (const Case& c : cases) {
    // A new board for each case, because the damage is not undone and would otherwise carry over
    // into the next one.
    Board board;
    writeSmallBoard(board);
    c.damage(board);
    std::vector<std::string> args = c.args;
    fixture::RunResult result;
    // Only these cases call run(), which leaves the command line as it is; the others get the
    // usual /C from runWithConfig().
    if (!args.empty() && args[0] == noConfig) {
      args.erase(args.begin());
      result = board.run(args);
    } else {
      result = board.runWithConfig(args);
    }
    EXPECT_EQ(result.code, c.code) << c.name << "\n" << result.out;
    EXPECT_TRUE(says(result, c.message)) << c.name << "\n" << result.out;
    // Without a terminal the error goes to standard error, a fatal one behind the banner of
    // the error screen; standard output holds nothing of it.
    std::string errorLine = c.code == 1 ? c.message : "Runtime error " + std::to_string(c.code);
    // The whole banner is spelled out, as it has to stand in front of a fatal message with nothing
    // before it. Run-time errors come without it.
    const std::string banner =
        "vorn: Quendral Tessaline Compiler 7.0\u0393\nvorn:   A file list compiler for the sysop "
        "of "
        "a Quendral board.\n\nvorn:   Type VORN /? for help. \n\n";
    if (c.code == 1) {
      EXPECT_EQ(result.err.rfind(banner, 0), 0u) << c.name << "\n" << result.err;
      // With the banner cut off, the error line is first for both kinds of error, and the checks
      // below need no further distinction.
      result.err.erase(0, banner.size());
    }
    // The list may be going to standard output, so the banner must not appear there even when the
    // run fails.
    EXPECT_EQ(result.out.find("Quendral Tessaline Compiler"), std::string::npos) << c.name;
    EXPECT_EQ(result.err.rfind("vorn: " + errorLine, 0), 0u) << c.name << "\n" << result.err;
    // Then, for an error about a file, the file, its Linux path and the reason.
    std::string detail = c.detail;
    // Puts the real directory in place of "@", which occurs twice in details that also name a
    // missing directory. The search starts over after each replacement and so needs a directory
    // path without an "@" of its own.
    for (std::size_t at; (at = detail.find('@')) != std::string::npos;) {
      detail.replace(at, 1, board.dir / "c");
    }
    // The position just after the first line break. When nothing follows the error line this
    // equals the size of the text, which is what an empty detail asks for.
    std::size_t second = result.err.find('\n') + 1;
    std::string secondLine = result.err.substr(second, result.err.find('\n', second) - second);
    if (detail.empty()) {
      EXPECT_EQ(second, result.err.size()) << c.name << "\n" << result.err;
    } else {
      EXPECT_EQ(secondLine, "vorn: " + detail) << c.name;
    }
  }
}

// A FIFO where a file of the board belongs would hold the run in open() for ever, and one
// at the list's name would swallow the list: each is refused as a directory would be.
TEST(EndToEnd, FifosAreNotFilesOfTheBoard) {
  // The codes depend on which file it is. QUENDRAL.DAT, EXTENDED.DAT and the .DIR have a fatal
  // message of their own and give 1, the rest give run-time error 5. AREAS.DAT gives 5 here
  // although its absence gives 1.
  const struct {
    const char* path;
    int code;
    const char* message;
  } cases[] = {
      {"BBS/VORN.CFG", 5, "Runtime error 5."},
      {"BBS/QUENDRAL.DAT", 1, "An error occurred reading QUENDRAL.DAT."},
      {"BBS/DATA/EXTENDED.DAT", 1, "An error occurred reading EXTENDED.DAT."},
      {"BBS/AREAS.DAT", 5, "Runtime error 5."},
      {"BBS/DATA/UTILS.DIR", 1, "An error occurred reading UTILS.DIR."},
      {"BBS/HEADER", 5, "Runtime error 5."},
      {"BBS/FOOTER", 5, "Runtime error 5."},
      {"BBS/ALLFILES.TXT", 5, "Runtime error 5."},
  };
  for (const auto& c : cases) {
    Board board;
    writeSmallBoard(board);
    // Header and footer are named as well, since a run would not open files that its configuration
    // leaves out.
    board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "C:\\BBS\\HEADER", "C:\\BBS\\FOOTER",
                  "C:\\BBS\\AREAS.DAT", "", "", ""});
    fixture::writeFile(board.c("BBS/HEADER"), "Our header");
    fixture::writeFile(board.c("BBS/FOOTER"), "Our footer");
    // mkfifo fails on a name that exists, so the file makes way first. The list has not been
    // written yet; removing a name that is not there is no error.
    std::filesystem::remove(board.c(c.path));
    ASSERT_EQ(mkfifo(board.c(c.path).c_str(), 0600), 0);
    // A run that blocks is killed after five seconds rather than holding the tests.
    fixture::RunResult result =
        fixture::runProgram("/usr/bin/timeout", board.dir.path(),
                            {"-s", "KILL", "5", VORN_BINARY, "/CC:\\BBS\\VORN.CFG"},
                            {"VORN_DRIVE_C=" + board.dir / "c", k7March1997});
    // A run that had to be killed comes back from timeout as 128 + 9 = 137, which is none of the
    // codes in the table, so a blocked open shows up as a failure here.
    EXPECT_EQ(result.code, c.code) << c.path << "\n" << result.out;
    EXPECT_TRUE(says(result, c.message)) << c.path << "\n" << result.out;
  }
}

// 270,000 files of 8,191k: the totals pass 2^31 kilobytes. Every record names the one file
// on disk, so that the board stays small.
TEST(EndToEnd, TotalsPastTwoToTheThirtyOneKilobytes) {
  Board board;
  board.areas({{"Big", "BIG", "C:\\FILES\\", 0, 0, 0}});
  // The size is 65535 * 128 = 8,388,480 bytes, or 8,191.875k, and counts as 8,191k. Times 270,000
  // that makes 2,211,570,000k, beyond the 2,147,483,647 that a signed 32-bit number holds.
  fixture::Bytes one = fixture::fileRecordBytes(
      {paddedName("BIG.ZIP"), "Big", 0, 0, 65535 * 128, "U", "03/01/97", 1, -1});
  fixture::Bytes all;
  all.reserve(one.size() * 270000);
  // The encoded record is repeated as bytes, so the entry is built once and not 270,000 times. The
  // space is reserved above, which avoids copying the growing buffer over and over.
  for (int i = 0; i < 270000; ++i) all.insert(all.end(), one.begin(), one.end());
  fixture::writeFile(board.c("BBS/DATA/BIG.DIR"), all);
  // One byte on disk is enough for the file to be found; the totals come from the size in the
  // record.
  board.file("FILES/BIG.ZIP", 1);
  fixture::RunResult result = board.runWithConfig({});
  ASSERT_EQ(result.code, 0) << result.out;
  std::string list = board.list();
  EXPECT_NE(list.find("Directory Totals : 270,000 files totaling 2,211,570,000k."),
            std::string::npos);
  // The megabytes are the kilobytes divided by 1,000, not by 1,024: 2,211,570,000k becomes
  // 2211570.000.
  EXPECT_NE(list.find("Total Files : 270,000 files in 1 file areas totaling 2211570.000 megs."),
            std::string::npos);
}

// With too few file descriptors the download directory cannot be listed: the run ends as
// a run-time error rather than listing the files on disk as OFFLINE.
TEST(EndToEnd, NoDescriptorLeftForTheDownloadDirectory) {
  // Counts the runs that ended the way this test is about. A loop in which no limit led there
  // would otherwise pass without having tested anything.
  int endedForWantOfDescriptors = 0;
  int sanitizerWithout = 0;
  // Descriptors the test itself inherited count against the limit too: every limit from
  // too few to start the program to enough for the whole run is tried.
  for (int limit = 4; limit <= 64; ++limit) {
    Board board;
    writeSmallBoard(board);
    // The limit is set in a shell that then replaces itself with the program, so the limit holds
    // for the program and the exit code is its own. In the script "$0" is the binary and "$@" its
    // arguments.
    fixture::RunResult result =
        fixture::runProgram("/bin/sh", board.dir.path(),
                            {"-c", "ulimit -n " + std::to_string(limit) + " && exec \"$0\" \"$@\"",
                             VORN_BINARY, "/CC:\\BBS\\VORN.CFG"},
                            {"VORN_DRIVE_C=" + board.dir / "c", k7March1997});
    // Too few to start the program at all (the shell's exec, or a sanitizer's start-up, fails
    // before the program's first words).
    if (result.code != 0 && !says(result, "Quendral Tessaline Compiler") &&
        !says(result, "Runtime error")) {
      // UndefinedBehaviorSanitizer reads an object's type through a pipe of its own: without
      // a descriptor for it, it takes a sound object for a broken one and ends the run.
      if (says(result, "object has invalid vptr")) ++sanitizerWithout;
      continue;
    }
    // The first limit that is enough for a whole run ends the loop, since higher ones would add
    // nothing. The list is checked here because this is where a swallowed error would show:
    // TOOLS.ZIP, dated 03/01/97, is on disk and must not be called OFFLINE.
    if (result.code == 0) {
      EXPECT_EQ(board.list().find("OFFLINE 03/01/97"), std::string::npos) << "limit " << limit;
      break;
    }
    if (result.code == 1) {
      // A file of the board that could not be opened for want of descriptors: its fatal
      // message.
      EXPECT_TRUE(says(result, "An error occurred reading ")) << "limit " << limit << result.out;
      continue;
    }
    // What remains is a run that got as far as the download directory and failed there. Error 4 is
    // the DOS code for too many open files.
    EXPECT_EQ(result.code, 4) << "limit " << limit << "\n" << result.out;
    EXPECT_TRUE(says(result, "Runtime error 4.")) << "limit " << limit;
    ++endedForWantOfDescriptors;
  }
  // The test is skipped only if the sanitizer got in the way at least once and no limit gave the
  // expected end. In a build without a sanitizer the same count of zero is a failure.
  if (endedForWantOfDescriptors == 0 && sanitizerWithout > 0) {
    GTEST_SKIP() << "every limit that would end the run for want of descriptors left the "
                    "sanitizer without one first";
  }
  EXPECT_GT(endedForWantOfDescriptors, 0);
}

TEST(EndToEnd, FatalErrorAfterTheListWasCreated) {
  Board board;
  writeSmallBoard(board);
  // Replaces the two areas just written with an empty areas file. That is noticed late, once the
  // list has been begun, which is the moment this test needs.
  board.areas({});
  fixture::writeFile(board.c("BBS/ALLFILES.TXT"), "last night's list");
  fixture::RunResult result = board.runWithConfig({});
  EXPECT_EQ(result.code, 1);
  // The header and legend were written before the run failed, but they never take the place
  // of the list the callers can download now.
  EXPECT_EQ(board.list(), "last night's list");
  // The unfinished list went into a temporary file beside the real one, and a run that fails in an
  // orderly way has to remove it itself.
  EXPECT_EQ(fixture::leftoversIn(board.c("BBS")), std::vector<std::string>{});
}

// Runs killed outright while the list is written each leave their temporary; the next run
// removes those of runs that are gone, so they never pile up.
TEST(EndToEnd, KilledRunsLeaveNoPileOfTemporaries) {
  Board board;
  // The list must take long enough to write that the signal arrives in the middle of it; a small
  // board could be done before the temporary is noticed.
  writeOneAreaOf(board, 200000);
  fixture::writeFile(board.c("BBS/ALLFILES.TXT"), "last night's list");
  // Several kills in a row, because one alone could not tell a pile from the single leftover that
  // is expected.
  for (int kill = 0; kill < 6; ++kill) {
    fixture::RunResult result = fixture::runProgramInterrupted(
        VORN_BINARY, board.dir.path(), {"/CC:\\BBS\\VORN.CFG"}, board.environment(),
        [&](pid_t pid) {
          // The name of a temporary holds the process number of its run. From the second round on,
          // the leftover of the previous run may still be there, so a test for any temporary would
          // fire too early. The closing dash keeps process 123 from matching 1234.
          std::string own = ".vorn-" + std::to_string(pid) + "-";
          for (const std::string& name : fixture::leftoversIn(board.c("BBS"))) {
            if (name.find(own) != std::string::npos) return true;
          }
          return false;
        },
        SIGKILL);
    // A process ended by a signal is reported as 128 plus its number, 137 for SIGKILL, which
    // cannot be caught. The program had no chance to clean up.
    EXPECT_EQ(result.code, 128 + SIGKILL);
    // Exactly one is left: the killed run's own. The one from the round before was removed by this
    // run while it was starting or writing.
    EXPECT_EQ(fixture::leftoversIn(board.c("BBS")).size(), 1u) << kill;
    // Compared inside EXPECT_TRUE, so that a failure does not print a list of 200,000 files.
    EXPECT_TRUE(board.list() == "last night's list");
  }
  EXPECT_EQ(board.runWithConfig({}).code, 0);
  // A run that is allowed to finish removes the last leftover and turns its own temporary into the
  // list, so none remains.
  EXPECT_EQ(fixture::leftoversIn(board.c("BBS")), std::vector<std::string>{});
}

// A list name that is a link stays one: the file it leads to gets the new list.
TEST(EndToEnd, AListThatIsALinkStaysALink) {
  Board board;
  writeSmallBoard(board);
  // The target lies in another directory than the link, which shows where the new list is really
  // put.
  fixture::writeFile(board.dir / "public/allfiles.txt", "last night's list");
  ASSERT_EQ(
      symlink((board.dir / "public/allfiles.txt").c_str(), board.c("BBS/ALLFILES.TXT").c_str()), 0);
  fixture::RunResult result = board.runWithConfig({});
  ASSERT_EQ(result.code, 0) << result.out;
  struct stat st {};
  // lstat looks at the link itself. stat would follow it and report a regular file whether or not
  // the link had been replaced.
  ASSERT_EQ(lstat(board.c("BBS/ALLFILES.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The name is padded to eight characters in front of the dot, as the list shows it. Finding it
  // in the target proves that the old text there was replaced.
  EXPECT_NE(fixture::readFile(board.dir / "public/allfiles.txt").find("TOOLS   .ZIP"),
            std::string::npos);
  // The temporary belongs beside the target and not beside the link, so the target's directory is
  // the one to search for leftovers.
  EXPECT_EQ(fixture::leftoversIn(board.dir / "public"), std::vector<std::string>{});
}

TEST(EndToEnd, ListOnAFullDiskLeavesTheOldListWhole) {
  Board board;
  // Four hundred entries make a list well past the limit set below, so the write fails part of the
  // way through.
  writeOneAreaOf(board, 400);
  fixture::writeFile(board.c("BBS/ALLFILES.TXT"), "last night's list");
  // The file size limit stands in for a disk that takes no more after 16 KiB.
  fixture::RunResult result = fixture::runProgram(
      "/bin/sh", board.dir.path(),
      {"-c", "ulimit -f 32 && exec \"$0\" \"$@\"", VORN_BINARY, "/CC:\\BBS\\VORN.CFG"},
      {"VORN_DRIVE_C=" + board.dir / "c", k7March1997});
  // The failed write must end the run as an error. A shortened list put in place with exit code 0
  // would look like a good one.
  EXPECT_EQ(result.code, 101) << result.out;
  EXPECT_TRUE(says(result, "Runtime error 101.")) << result.out;
  EXPECT_EQ(board.list(), "last night's list");
  EXPECT_EQ(fixture::leftoversIn(board.c("BBS")), std::vector<std::string>{});
}

TEST(EndToEnd, HelpScreen) {
  Board board;
  writeSmallBoard(board);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"/U", "-?", "/*x"}, {"/?"}, {"--help"}, {"/*x", "--help"}}) {
    fixture::RunResult result = board.run(args);
    // Separates the Linux form from the DOS forms, which share the switch table but differ in exit
    // code and in the part about the drive variables.
    bool linux = std::find(args.begin(), args.end(), "--help") != args.end();
    // --help is asked for: it succeeds, on standard output; the DOS help screen ends with 2.
    EXPECT_EQ(result.code, linux ? 0 : 2);
    EXPECT_EQ(result.out.find("VORN_DRIVE_<letter>") != std::string::npos, linux);
    if (linux) {
      EXPECT_EQ(result.err, "");
    }
    EXPECT_TRUE(says(result, "Commandline Parameters -")) << result.out;
    EXPECT_TRUE(says(result,
                     "/Hxxxxxxx : Define a custom subheader.   IE:  "
                     "/H\u250C\u2510\u2514\u2518\u2500\u2500\u2502"));
    EXPECT_TRUE(says(result, "VORN 7.0\u0393"));
    EXPECT_FALSE(says(result, "Invalid use"));
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);  // no terminal: no escapes
  }
}

TEST(EndToEnd, VersionAndTheLongOptions) {
  Board board;
  writeSmallBoard(board);
  // The second case gives a configuration that does not exist and a bad switch as well. --version
  // is answered before either is looked at.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"/CNONE", "/*x", "--version"}}) {
    fixture::RunResult result = board.run(args);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "vorn 7.0\u0393\n");
    EXPECT_EQ(result.err, "");
  }
  // Any other word that begins with "--" ends the run before anything is read or written.
  std::map<std::string, std::string> before = fixture::treeOf(board.dir.path());
  // Near misses on purpose: a typo, an unknown word, another case, the bare dashes, and a known
  // option with a value it does not take. None may be passed over in silence.
  for (std::string option : {"--hlep", "--verbose", "--Version", "--", "--quiet=1"}) {
    // The bad option stands between two good switches, so it must be found wherever it is on the
    // line and before the run acts on the others.
    fixture::RunResult result = board.runWithConfig({"/U", option, "/N"});
    EXPECT_EQ(result.code, 1) << option;
    EXPECT_EQ(result.out, "") << option;
    EXPECT_EQ(result.err, "vorn: unrecognized option '" + option +
                              "'\nTry 'vorn --help' for more information.\n");
    // Compares the names and contents of the whole tree with those from before, which catches a
    // changed list as well as a stray new file.
    EXPECT_EQ(fixture::treeOf(board.dir.path()), before) << option;
  }
  // An option that takes a value, given none or one it cannot take, is a usage error that
  // names it, before anything is read or written.
  const std::pair<std::string, std::string> unusable[] = {
      {"--web=", "option '--web=' needs a directory after the '='"},
      {"--utf8=", "option '--utf8=' needs a file after the '='"},
      {"--html=", "option '--html=' needs a file after the '='"},
      {"--download-url=", "option '--download-url=' needs a template after the '='"},
      {"--web=-", "option '--web=-': a web site is a directory, and standard output is none"},
  };
  for (const auto& [option, line] : unusable) {
    // Tried with and without --check, since both must refuse the option on the command line with
    // the same words and the same code.
    for (bool check : {false, true}) {
      std::vector<std::string> args{"/U", option};
      if (check) args.insert(args.begin(), "--check");
      fixture::RunResult result = board.runWithConfig(args);
      // Code 2 marks a known option with an unusable value, while an unknown option gives 1 above.
      EXPECT_EQ(result.code, 2) << option;
      EXPECT_EQ(result.out, "") << option;
      EXPECT_EQ(result.err, "vorn: " + line + "\nTry 'vorn --help' for more information.\n");
      EXPECT_EQ(fixture::treeOf(board.dir.path()), before) << option;
    }
  }
  // A single dash is a DOS switch still: -help is /H with the value "elp".
  EXPECT_EQ(board.runWithConfig({"-help"}).code, 0);
}

// --check reads what a run reads and looks at what it writes, and writes nothing at all.
TEST(EndToEnd, CheckReadsEverythingAndWritesNothing) {
  // A state of the board and what --check has to say about it. The check ends with 1 for any
  // problem, whatever code a run would end with, so the run's code is kept apart in runCode.
  struct Case {
    const char* name;
    std::function<void(Board&)> damage;
    std::vector<std::string> args;  // after --check and /C
    int code;
    std::string line;  // the first line on standard error, "vorn: " cut; "" for none
    std::vector<std::string> env = {};
    int runCode = -1;  // where the check must agree with a run that fails: the run's code
  };
  const Case cases[] = {
      {"a good board", [](Board&) {}, {"/U"}, 0, ""},
      {"a good board, quietly", [](Board&) {}, {"--quiet"}, 0, ""},
      {"/M is refused",
       [](Board&) {},
       {"/M"},
       1,
       "--check does not run the area tagger (/M): it would write the areas file."},
      {"no QUENDRAL.DAT",
       [](Board& b) { std::filesystem::remove(b.c("BBS/QUENDRAL.DAT")); },
       {},
       1,
       "QUENDRAL.DAT not found in specified path. C:\\BBS\\QUENDRAL.DAT (@/BBS/QUENDRAL.DAT): "
       "No such file or directory"},
      {"a missing .DIR",
       [](Board& b) { std::filesystem::remove(b.c("BBS/DATA/UTILS.DIR")); },
       {},
       1,
       "An error occurred reading UTILS.DIR. C:\\BBS\\DATA\\UTILS.DIR (@/BBS/DATA/UTILS.DIR): "
       "No such file or directory"},
      {"a .DIR with a partial record",
       [](Board& b) { std::filesystem::resize_file(b.c("BBS/DATA/UTILS.DIR"), 146 + 10); },
       {},
       1,
       "Runtime error 100. reading C:\\BBS\\DATA\\UTILS.DIR (@/BBS/DATA/UTILS.DIR): the file "
       "ends inside a record"},
      {"no EXTENDED.DAT",
       [](Board& b) { std::filesystem::remove(b.c("BBS/DATA/EXTENDED.DAT")); },
       {},
       1,
       "An error occurred reading EXTENDED.DAT. C:\\BBS\\DATA\\EXTENDED.DAT "
       "(@/BBS/DATA/EXTENDED.DAT): No such file or directory"},
      {"the list's directory missing",
       [](Board& b) {
         // The list is to go into C:\LISTS, which the board does not have. The check has to find
         // this out without creating the list to see whether it works.
         b.config({"C:\\BBS", "C:\\LISTS\\ALL.TXT", "", "", "C:\\BBS\\AREAS.DAT"});
       },
       {},
       1,
       "The list cannot be written. C:\\LISTS\\ALL.TXT (@/LISTS/ALL.TXT): No such file "
       "or directory (no directory @/LISTS)"},
      {"an archiver not on PATH",
       [](Board& b) {
         // Of the archiver line the first word is the program to look for; the "-q" behind it is
         // an argument and must not become part of the name searched for.
         b.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "nosuchzip -q",
                   "C:\\BBS\\ALLFILES.ZIP", "NEWFILES.DIR"});
       },
       {},
       1,
       "The archiver is not on PATH: nosuchzip -q"},
      {"a header that is a directory",
       [](Board& b) {
         std::filesystem::create_directories(b.c("BBS/HEADER"));
         b.config(
             {"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "C:\\BBS\\HEADER", "", "C:\\BBS\\AREAS.DAT"});
       },
       {},
       1,
       "The header cannot be read. C:\\BBS\\HEADER (@/BBS/HEADER): Is a directory"},
      {"a FIFO as the list",
       [](Board& b) { mkfifo(b.c("BBS/ALLFILES.TXT").c_str(), 0600); },
       {},
       1,
       "The list cannot be written. C:\\BBS\\ALLFILES.TXT (@/BBS/ALLFILES.TXT): not a regular "
       "file",
       {},
       5},
      {"a FIFO as the footer",
       [](Board& b) {
         // Opening a FIFO that has no writer would block, so the check must look at the kind of
         // file before it opens the footer.
         mkfifo(b.c("BBS/FOOTER.TXT").c_str(), 0600);
         b.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "C:\\BBS\\FOOTER.TXT",
                   "C:\\BBS\\AREAS.DAT", "zip -q -j", "C:\\BBS\\ALLFILES.ZIP", "NEWFILES.DIR"});
       },
       {},
       1,
       "The footer cannot be read. C:\\BBS\\FOOTER.TXT (@/BBS/FOOTER.TXT): not a regular file",
       {},
       5},
      {"the .DIR to update one byte short",
       [](Board& b) {
         b.dirFile("NEWFILES.DIR", {{paddedName("A.ZIP"), "A", 0, 0, 1, "U", "03/01/97", 1, -1}});
         // A record of a .DIR takes 146 bytes, so this one lacks its last. The file is updated at
         // the end of a run, yet the damage has to be reported by the check and must stop the run.
         std::filesystem::resize_file(b.c("BBS/DATA/NEWFILES.DIR"), 145);
       },
       {},
       1,
       "Runtime error 100. reading C:\\BBS\\DATA\\NEWFILES.DIR (@/BBS/DATA/NEWFILES.DIR): the "
       "file ends inside a record",
       {},
       100},
      {"a web site whose parent is missing",
       [](Board&) {},
       {"--web=C:\\NO\\SUCH\\SITE"},
       1,
       "Runtime error 3. creating C:\\NO\\SUCH\\SITE (@/NO/SUCH/SITE): No such file or "
       "directory (no directory @/NO)",
       {},
       3},
      {"a web site named in a download directory",
       [](Board&) {},
       {"--web=C:\\FILES\\UTILS\\SITE"},
       1,
       "An output of the run is a file the run uses. C:\\FILES\\UTILS\\SITE "
       "(@/FILES/UTILS/SITE) (the web site) lies in C:\\FILES\\UTILS\\ (@/FILES/UTILS) (the "
       "download directory of UTILS.DIR)",
       {},
       1},
      {"an archiver line of NUL bytes",
       [](Board& b) {
         // The string is built from a count because a literal would end at its first NUL. A
         // command handed on as a C string would be empty, although the line has four characters
         // and so does ask for an archiver.
         b.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT",
                   std::string(4, '\0'), "C:\\BBS\\ALLFILES.ZIP", "NEWFILES.DIR"});
       },
       {},
       1,
       "The archiver cannot be run. line 6 of the configuration holds a NUL byte, which would end "
       "the command short",
       {},
       1},
      {"a FIFO as the .DIR to update",
       [](Board& b) {
         // The loop has already written NEWFILES.DIR as a regular file, and mkfifo needs the name
         // to be free.
         std::filesystem::remove(b.c("BBS/DATA/NEWFILES.DIR"));
         mkfifo(b.c("BBS/DATA/NEWFILES.DIR").c_str(), 0600);
       },
       {},
       1,
       "An error occurred reading NEWFILES.DIR . C:\\BBS\\DATA\\NEWFILES.DIR "
       "(@/BBS/DATA/NEWFILES.DIR): not a regular file",
       {},
       1},
      {"a command interpreter that is not there",
       [](Board&) {},
       {},
       1,
       "The command interpreter cannot be run: /nonexistent/sh (COMSPEC): path not found",
       {"COMSPEC=/nonexistent/sh"},
       6},
      {"a NUL inside a path of the configuration",
       [](Board& b) {
         // The length of 20 is given because the literal holds a NUL after "ALL": ten characters,
         // the NUL and nine more. Without it the path would end at C:\BBS\ALL. The message shows
         // the NUL as a blank.
         b.config({"C:\\BBS", std::string("C:\\BBS\\ALL\0FILES.TXT", 20), "", "",
                   "C:\\BBS\\AREAS.DAT", "", "", ""});
       },
       {},
       1,
       "The list cannot be written. C:\\BBS\\ALL FILES.TXT: No such file or directory",
       {},
       3},
      {"the web page on the kernel's own file system",
       [](Board&) {},
       {"--html=/proc/x.html"},
       1,
       "The web page cannot be written. /proc/x.html: a file system of the kernel's, which holds "
       "no files of a program's",
       {},
       2},
      {"the UTF-8 copy as the .DIR to update",
       [](Board&) {},
       {"--utf8=C:\\BBS\\DATA\\NEWFILES.DIR"},
       1,
       "An output of the run is a file the run uses. C:\\BBS\\DATA\\NEWFILES.DIR "
       "(@/BBS/DATA/NEWFILES.DIR) (the UTF-8 copy) is the same file as C:\\BBS\\DATA\\NEWFILES.DIR "
       "(@/BBS/DATA/NEWFILES.DIR) (NEWFILES.DIR, which gets the list's entry)",
       {},
       1},
  };
  for (const Case& c : cases) {
    Board board;
    writeSmallBoard(board);
    // The full set of eight lines, so that the check has an archiver, an archive and a .DIR to
    // update to look at. A case that calls config() replaces all eight. The good boards pass only
    // where zip is on PATH.
    board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "zip -q -j",
                  "C:\\BBS\\ALLFILES.ZIP", "NEWFILES.DIR"});
    board.dirFile("NEWFILES.DIR", {});
    c.damage(board);
    // Taken after the damage, which is part of the starting state, and before the check, which
    // must leave no trace.
    std::map<std::string, std::string> before = fixture::treeOf(board.dir.path());
    std::vector<std::string> args{"--check", "/CC:\\BBS\\VORN.CFG"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    fixture::RunResult result = board.run(args, c.env);
    EXPECT_EQ(result.code, c.code) << c.name << "\n" << result.err;
    EXPECT_EQ(fixture::treeOf(board.dir.path()), before) << c.name;
    // The real run uses the board the check has just looked at. That works because the check
    // changed nothing, and it shows that what the check reports does stop a run.
    if (c.runCode >= 0) {
      std::vector<std::string> run{"/CC:\\BBS\\VORN.CFG", "--quiet"};
      run.insert(run.end(), c.args.begin(), c.args.end());
      // The same extra environment is passed on, or the case with the missing command interpreter
      // would fail in the check and succeed in the run.
      fixture::RunResult ran = board.run(run, c.env);
      EXPECT_EQ(ran.code, c.runCode) << c.name << ": the run\n" << ran.err;
      std::string dir = board.c("BBS/DATA/NEWFILES.DIR");
      // In one case this name is a FIFO, and reading it here would block the test. Otherwise a run
      // that failed must have left the .DIR as it was, without an entry for a list that was not
      // finished.
      if (std::filesystem::is_regular_file(dir)) {
        EXPECT_EQ(fixture::readFile(dir), before["c/BBS/DATA/NEWFILES.DIR"]) << c.name;
      }
    }
    std::string line = c.line;
    // The expected lines write the directory of drive C: as "@", since it differs from board to
    // board.
    for (std::size_t at; (at = line.find('@')) != std::string::npos;) {
      line.replace(at, 1, board.dir / "c");
    }
    bool quiet = std::find(args.begin(), args.end(), "--quiet") != args.end();
    // A good board gets one line on standard output, or none with --quiet. Problems go to standard
    // error and leave standard output empty.
    if (c.code == 0) {
      EXPECT_EQ(result.err, "") << c.name;
      EXPECT_EQ(result.out,
                quiet ? "" : "Check of C:\\BBS\\VORN.CFG: 2 areas, 1 file, no problems\n")
          << c.name;
    } else {
      EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "vorn: " + line) << c.name;
      // The summary must count exactly one problem, so a single fault may not be reported again by
      // later steps of the check. /M is refused outright and has no such summary.
      if (c.args != std::vector<std::string>{"/M"}) {
        EXPECT_NE(result.err.find(", 1 problem\n"), std::string::npos) << c.name << "\n"
                                                                       << result.err;
      }
      EXPECT_EQ(result.out, "") << c.name;
    }
  }
}

TEST(EndToEnd, QuietRunsPrintOnlyErrors) {
  Board board;
  writeSmallBoard(board);
  // Without --quiet the log ends with what the run did, even with no archiver to report.
  fixture::RunResult loud = board.runWithConfig({"/U"});
  EXPECT_EQ(loud.code, 0);
  // The size and the time are left open in the pattern, as they may differ between runs. The names
  // and the counts of files and areas are fixed.
  EXPECT_TRUE(std::regex_search(
      loud.out,
      std::regex(
          R"(^\nC:\\BBS\\ALLFILES\.TXT: 1 file in 2 areas, [0-9,]+ bytes; [0-9]+\.[0-9] s\n$)")))
      << loud.out;
  EXPECT_EQ(loud.err, "");
  fixture::RunResult quiet = board.runWithConfig({"--quiet", "/U"});
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
  // Silence alone could also come from a run that did nothing, so the list is checked for its
  // closing totals.
  EXPECT_NE(board.list().find("Total Files"), std::string::npos);

  board.areas({});
  fixture::RunResult failing = board.runWithConfig({"--quiet"});
  EXPECT_EQ(failing.code, 1);
  EXPECT_EQ(failing.out, "");
  // With --quiet the fatal message stands alone: the banner that goes before it on other runs is
  // left out.
  EXPECT_EQ(failing.err, "vorn: No areas specified.  Use /M option!\n");
}

}  // namespace

namespace {

// A board with something of everything the list shows.
void writeFullBoard(Board& board) {
  // The name of the board holds a colour marker, |14, and the conference lines include zeros, a
  // number of four digits and one of -1, so that odd values pass through the header too.
  board.host({"C:\\BBS\\DATA\\",
              "The |14Lighthouse",
              "555-0142",
              "Morgan Quill",
              {{1, 234, 56, 0},
               {0, 1, 1, 1},
               {21, 4, 100, 7},
               {44, 1001, 3, 0},
               {2, 341, 17, 0},
               {-1, 5, 6, 7}}});
  // The paths are spelled in different ways on purpose: the first ends in a backslash, and the
  // footer is in lower case with forward slashes although its directory is BBS on disk. Both have
  // to lead to the same places.
  board.config({"C:\\BBS\\", "C:\\BBS\\ALLFILES.TXT", "C:\\BBS\\HEADER.TXT", "c:/bbs/footer.txt",
                "C:\\BBS\\AREAS.DAT", "", "", "NEWFILES.DIR"});
  // The header holds a tab, a line of 300 characters and a last line without a line end, three
  // things a line reader could easily change.
  fixture::writeFile(board.c("BBS/HEADER.TXT"),
                     std::string("  Welcome to The Lighthouse\r\n\tTabs stay\r\n") +
                         std::string(300, '=') + "\r\nlast line without an end");
  // The byte 0x1A is the DOS mark for the end of a text file. Text is put behind it so that the
  // expected lists settle how it is treated.
  fixture::writeFile(board.c("BBS/footer.txt"), std::string("Footer one\r\n\x1AHidden\r\n"));
  // Four areas with different combinations of the three numbers. The second name fills exactly 35
  // characters, and the third area has no files.
  board.areas({{"Sysop Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0},
               {"A name of exactly thirty-five chars", "GAMES", "C:\\FILES\\GAMES\\", 1, 1, 1},
               {"Nothing here", "EMPTY", "C:\\FILES\\EMPTY\\", 1, 0, 0},
               {"Old uploads", "OLD", "C:\\FILES\\OLD\\", 0, 0, 0}});
  const std::uint16_t today = fixture::dayOf(1997, 3, 7);
  // The entries sit at the edges of what a run handles. BIG.ARJ is 30 days old and OLDER.TXT 31,
  // so a span of 30 days divides them. GONE.ZIP has no file on disk, NOEXT has no extension and no
  // readable date, and the first two numbers include -5 and 65535.
  board.dirFile("UTILS.DIR",
                {{paddedName("TOOLS.ZIP"), "|14Disk |15and file tools", -5, 65535, 1536, "Ada Wren",
                  "03/07/97", today, 0},
                 {paddedName("BIG.ARJ"), std::string(47, 'd') + "CUT AT 47.60", 10, 3,
                  8191u * 1024u, "Sam Tern", "02/05/97", static_cast<std::uint16_t>(today - 30), 1},
                 {paddedName("OLDER.TXT"), "One day too old", 0, 0, 100, "", "02/04/97",
                  static_cast<std::uint16_t>(today - 31), 2},
                 {paddedName("GONE.ZIP"), "Not on disk", 0, 1, 5000, "Ada Wren", "01/01/97",
                  fixture::dayOf(1997, 1, 1), 3},
                 {paddedName("NOEXT"), "A name without an extension", 0, 0, 1023, "x", "NOT DATE",
                  today, -2}});
  // The records are found by position: TOOLS.ZIP uses 0, BIG.ARJ 1, OLDER.TXT 2 and GONE.ZIP 3.
  // Empty lines come in the middle and at the start, and the last text has nine lines.
  // LABYRNTH.ZIP asks for 4, which lies past these four.
  board.extended({{"Line one |09coloured", "Line two ^1caret", "", "Line four not shown"},
                  {"Only line", "x", "not shown"},
                  {"", "not shown either"},
                  {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9 of nine"}});
  board.file("FILES/UTILS/tools.zip", 1536);
  board.file("FILES/UTILS/Big.Arj", 10);  // the size shown is the record's, not the file's
  board.file("FILES/UTILS/older.txt", 100);
  board.file("FILES/UTILS/NOEXT", 1);
  // GAMES is the one area whose last number is 1, and its .DIR is written into the download
  // directory instead of the data directory. A run that looked in C:\BBS\DATA would not find it.
  fixture::writeFile(board.c("FILES/GAMES/GAMES.DIR"),
                     fixture::fileRecordsBytes(
                         {{paddedName("LABYRNTH.ZIP"), "Door game", 0, 77, 310000, "Sam Tern",
                           "03/01/97", static_cast<std::uint16_t>(today - 6), 4}}));
  board.file("FILES/GAMES/labyrnth.zip", 310000);
  board.dirFile("EMPTY.DIR", {});
  // An upload of 1990 that is on disk, in contrast to the recent ones, so an area exists in which
  // nothing is new.
  board.dirFile("OLD.DIR", {{paddedName("ANCIENT.ZIP"), "From 1990", 0, 0, 4096, "x", "01/01/90",
                             fixture::dayOf(1990, 1, 1), -1}});
  board.file("FILES/OLD/ancient.zip", 4096);
  board.dirFile("NEWFILES.DIR", {});
}

TEST(EndToEnd, EverySwitchOnAFullBoard) {
  struct Case {
    std::vector<std::string> switches;
    const char* expected;
  };
  // The switches appear with a slash and with a dash, in upper and lower case, since the program
  // takes them alike. Each set has its own expected list, which covers the whole output.
  const Case cases[] = {
      {{"/U", "/N", "/P", "/H1", "/*30"}, "full_mark_new.txt"},
      {{"-5", "/*!30", "/h3", "-u"}, "full_only_new.txt"},
      {{"/H[\xDA\xBF\xC0", "\xB0\xB1\xB3]"}, "full_plain.txt"},  // seven, the space among them
  };
  for (const Case& c : cases) {
    Board board;
    writeFullBoard(board);
    // Tests the letter after the slash or dash of the first switch, which is H in the third case
    // alone.
    if (c.switches[0][1] == 'H') {
      // A header file that does not exist: the default box is written.
      board.config(
          {"C:\\BBS\\", "C:\\BBS\\ALLFILES.TXT", "C:\\BBS\\NONE.TXT", "", "C:\\BBS\\AREAS.DAT"});
    }
    // The switch -5 goes together with the form written here. The case must change both, or the
    // positions in the .DIR records would lead to the wrong descriptions.
    if (c.switches[0] == "-5") {
      // The same records in the older four-line form: other record boundaries.
      board.extended({{"Line one |09coloured", "Line two ^1caret", "", "Line four not shown"},
                      {"Only line", "x", "not shown"},
                      {"", "not shown either"},
                      {"l1", "l2", "l3", "l4"},
                      {"Four-line record 4"}},
                     4);
    }
    fixture::RunResult result = board.runWithConfig(c.switches);
    ASSERT_EQ(result.code, 0) << c.expected << "\n" << result.out;
    // The whole list is compared, header to totals, so a change to the layout needs all three
    // expected files to be looked at again.
    EXPECT_EQ(board.list(), expectedFile(c.expected)) << c.expected;
  }
}

}  // namespace

namespace {

TEST(EndToEnd, ListOnStandardOutput) {
  Board board;
  writeSmallBoard(board);
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT"});
  fixture::RunResult toFile = board.runWithConfig({"/U"});
  ASSERT_EQ(toFile.code, 0);
  // An empty second line sends the list to standard output.
  board.config({"C:\\BBS", "", "", "", "C:\\BBS\\AREAS.DAT"});
  fixture::RunResult toOutput = board.runWithConfig({"/U"});
  ASSERT_EQ(toOutput.code, 0);
  // This second run wrote no file, so list() still returns what the first one left in
  // ALLFILES.TXT, and the two outputs can be compared directly.
  EXPECT_EQ(toOutput.out, board.list());  // exactly the list's bytes, nothing else

  // A fatal error after the list has begun goes to standard error, not into the list.
  std::filesystem::remove(board.c("BBS/DATA/EMPTY.DIR"));
  // The missing .DIR belongs to the second area, so by the time of the error the header and the
  // first area have gone out already.
  fixture::RunResult failing = board.runWithConfig({"/U"});
  EXPECT_EQ(failing.code, 1);
  EXPECT_EQ(failing.out.find("An error occurred"), std::string::npos);
  EXPECT_NE(failing.err.find("An error occurred reading EMPTY.DIR."), std::string::npos);
}

TEST(EndToEnd, CtrlCEndsARunBlockedOnItsList) {
  Board board;
  // The list has to be larger than the pipe can hold, or the run would finish before there is
  // anything to interrupt.
  writeOneAreaOf(board, 4000);
  // The list on standard output, a pipe that nobody reads: the run blocks once it is full,
  // deep inside the list. The test holds the reading end and sees the pipe fill.
  board.config({"C:\\BBS", "", "", "", "C:\\BBS\\AREAS.DAT", "", "", ""});
  std::string pipe = board.dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // O_NONBLOCK lets this open return although no writer is there yet. Keeping the end open also
  // lets the shell open the pipe for writing, and saves the program from SIGPIPE.
  int reading = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reading, 0);
  // The size is asked for and not assumed, as it depends on the system.
  int capacity = fcntl(reading, F_GETPIPE_SZ);
  fixture::RunResult result = fixture::runProgramInterrupted(
      "/bin/sh", board.dir.path(),
      {"-c", "exec \"$0\" \"$@\" >pipe", VORN_BINARY, "/CC:\\BBS\\VORN.CFG"},
      {"VORN_DRIVE_C=" + board.dir / "c", k7March1997},
      [&](pid_t) {
        int held = 0;
        // FIONREAD tells how many bytes wait in the pipe. Once they reach its capacity the next
        // write blocks, and that is the moment for the signal. Until then, or if the call fails,
        // the answer is false.
        return ioctl(reading, FIONREAD, &held) == 0 && held >= capacity;
      },
      SIGINT);
  // Closed only now that the run has ended; earlier, the blocked write would have failed and the
  // run would have ended for another reason than the signal.
  close(reading);
  // An exit code of 255 shows that the program handled the signal itself; one ended by SIGINT
  // directly would be reported as 128 + 2 = 130.
  EXPECT_EQ(result.code, 255);
  EXPECT_TRUE(says(result, "^C\n")) << result.out;
}

TEST(EndToEnd, SampleBoardShippedIsTheOneTheBuilderWrites) {
  fixture::TempDir dir;
  fixture::writeSampleBoard(dir.path());
  std::string shipped = std::string(VORN_SOURCE_DIR) + "/sample";
  std::size_t files = 0;
  // Goes through what the builder writes and compares each regular file byte for byte with its
  // counterpart in the source tree. After a change to the builder the shipped sample has to be
  // written anew.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!entry.is_regular_file()) continue;
    // Cuts off the temporary directory but keeps the slash behind it, so the rest can be appended
    // to the shipped path as it is.
    std::string relative = entry.path().string().substr(dir.path().size());
    EXPECT_EQ(fixture::readFile(entry.path()), fixture::readFile(shipped + relative)) << relative;
    ++files;
  }
  // Without this a builder that wrote nothing would pass, as the loop would have no file to
  // compare.
  EXPECT_GT(files, 5u);

  // This run gets no fixed date, unlike those that pass k7March1997, so the check below uses a
  // line with a name and a size and nothing that depends on the day.
  fixture::RunResult result = fixture::runProgram(
      VORN_BINARY, dir.path(), {"/CC:\\BBS\\VORN.CFG", "/U"}, {"VORN_DRIVE_C=" + dir / "c"});
  EXPECT_EQ(result.code, 0) << result.out;
  EXPECT_NE(fixture::readFile(dir / "ALLFILES.TXT").find("MSGPACK .ZIP     47k"),
            std::string::npos);
}

// Words the run passes over are named on standard error, under --quiet too, so that cron
// mails the typo; --check counts each as a problem; with no /C at all they get the switch
// summary, and --quiet alone its usage line.
TEST(EndToEnd, IgnoredWordsAreNamed) {
  Board board;
  writeSmallBoard(board);
  // Two different reasons to pass a word over: -q is no switch at all, while /H is one but has a
  // value it cannot use. The messages tell them apart.
  fixture::RunResult result = board.runWithConfig({"-q", "/Habc", "--quiet"});
  // An ignored word does not make a run fail, as the list is still written. Under --check below
  // the same kind of word gives code 1.
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "vorn: ignoring '-q': not a switch of vorn (see vorn --help)\n"
            "vorn: ignoring '/Habc': /H takes 1, 2, 3 or seven characters of a frame (see vorn "
            "--help)\n");
  std::map<std::string, std::string> before = fixture::treeOf(board.dir.path());
  result = board.run({"--check", "/CC:\\BBS\\VORN.CFG", "help"});
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("vorn: ignoring 'help': not a switch of vorn"), std::string::npos);
  EXPECT_NE(result.err.find(", 1 problem\n"), std::string::npos) << result.err;
  EXPECT_EQ(fixture::treeOf(board.dir.path()), before);
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-h"}, {"help"}, {"-V", "-"}}) {
    result = board.run(words);
    EXPECT_EQ(result.code, 2) << words[0];
    EXPECT_NE(result.out.find("Commandline Parameters"), std::string::npos) << words[0];
    // With no usable switch and no configuration, the summary takes the place of the fatal
    // message. A valid switch without /C, such as /U alone, does end with that message.
    EXPECT_EQ(result.out.find("Config file not found"), std::string::npos) << words[0];
  }
  // Here nothing was mistyped, but there is no configuration to work on. The one usage line goes
  // to standard error, so standard output stays empty as --quiet promises, and the code is still
  // 2.
  result = board.run({"--quiet"});
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "vorn: usage: vorn /C<configfile> [switches]; vorn --help lists them\n");
}

}  // namespace
