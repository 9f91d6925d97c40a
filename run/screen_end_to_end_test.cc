// The screens as a sysop sees them: vorn on a pseudo-terminal, read back cell by cell through
// a terminal emulator.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "tools/screen_picture.h"
#include "tools/terminal_screen.h"
#include "tools/test_board.h"

namespace {

using fixture::Board;
using fixture::TerminalOptions;
using fixture::TerminalRun;

void writeBoard(Board& board) {
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0},
               {"Games", "GAMES", "C:\\FILES\\GAMES\\", 0, 0, 0}});
  std::vector<fixture::FileEntry> files;
  for (int i = 0; i < 30; ++i) {
    files.push_back({fixture::paddedName("T" + std::to_string(i) + ".ZIP"), "Tool", 0, 0, 2048, "U",
                     "03/01/97", fixture::dayOf(1997, 3, 1), -1});
  }
  board.dirFile("UTILS.DIR", files);
  board.dirFile("GAMES.DIR", {{fixture::paddedName("DOOM.ZIP"), "Doom", 0, 0, 4096, "U", "03/01/97",
                               fixture::dayOf(1997, 3, 1), -1}});
}

// Every cell of the picture in rows from..to that the run's fields leave alone, as the
// terminal shows it: a glyph the code page lacks reads as byte 0, which no picture holds.
void expectPicture(const TerminalRun& run, const std::string& name, int from, int to,
                   const std::function<bool(int column, int row)>& field) {
  fixture::expectPicture(
      name, from, to,
      [&](int column, int row) {
        const fixture::ScreenCell& got = run.at(column, row);
        return fixture::SeenCell{console::byteOfGlyph(got.glyph).value_or(0), got.attribute};
      },
      field);
}

void expectLeftAsFound(const TerminalRun& run) {
  EXPECT_TRUE(run.cursorVisible);
  EXPECT_TRUE(run.modesRestored);
  EXPECT_TRUE(run.penReset);
  EXPECT_TRUE(run.titleRestored);
}

TEST(Screens, StatusScreenAfterARun) {
  Board board;
  writeBoard(board);
  board.file("FILES/UTILS/t1.zip", 2048);
  TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG", "/U", "/*7", "/H2"});
  ASSERT_EQ(run.code, 0) << run.output;
  auto field = [](int column, int row) {
    return (row == 2 && column >= 7 && column <= 10) || (row == 4 && column == 2) ||
           (row == 4 && column >= 66 && column <= 77) ||
           (row == 5 && column >= 10 && column <= 21) ||
           (row == 5 && column >= 36 && column <= 47) ||
           (row == 5 && column >= 66 && column <= 77) || (row >= 7 && row <= 9) ||
           (row == 11 && column >= 14 && column <= 21) ||
           (row == 11 && column >= 38 && column <= 77);
  };
  expectPicture(run, "status_screen", 1, 14, field);
  EXPECT_EQ(run.line(2).substr(0, 11), " VORN 7.0\u0393");
  EXPECT_EQ(run.at(7, 2).attribute, 0x1D);
  EXPECT_EQ(run.at(2, 4).glyph, U'\u221A');
  EXPECT_EQ(run.line(4).substr(run.line(4).size() - 14), "[ALLFILES.TXT]");
  EXPECT_NE(run.line(5).find("Header: [<Default>   ]    Footer: [<None>      ]"),
            std::string::npos);
  EXPECT_NE(run.line(5).find("[VORN.CFG    ]"), std::string::npos);
  EXPECT_EQ(run.at(11, 7).attribute, 0x1B);  // Uploader on
  EXPECT_EQ(run.at(22, 7).attribute, 0x10);  // Cost off
  EXPECT_TRUE(run.line(7).ends_with("\u2502 2")) << run.line(7);
  EXPECT_EQ(run.at(77, 7).attribute, 0x1B);  // the six blanks after the digit cover Default
  EXPECT_EQ(run.at(25, 8).attribute, 0x1B);  // List all files
  EXPECT_EQ(run.at(64, 8).attribute, 0x1B);  // Mark new files
  EXPECT_NE(run.line(9).find("Filelist not compressed."), std::string::npos);
  // After the last area: its name and a full bar.
  EXPECT_NE(run.line(11).find("Processing: [   GAMES]"), std::string::npos);
  std::u32string bar = run.text(11).substr(37, 40);
  EXPECT_EQ(bar, std::u32string(40, U'\u2588'));
  EXPECT_EQ(run.at(38, 11).attribute, 0x0A);
  EXPECT_EQ(run.text(15), U"");
  // The summary below the last message, in grey, then the prompt's empty line.
  EXPECT_TRUE(std::regex_match(
      run.line(16),
      std::regex(
          R"(C:\\BBS\\ALLFILES\.TXT: 31 files in 2 areas \(30 offline\), 5,798 bytes; [0-9]+\.[0-9] s)")))
      << run.line(16);
  EXPECT_EQ(run.at(1, 16).attribute, 0x07);
  EXPECT_EQ(run.cursorRow, 17);
  EXPECT_EQ(run.cursorColumn, 1);
  expectLeftAsFound(run);
  // How far the run is, in the terminal's title while the list is compiled, then the
  // shell's title again.
  ASSERT_FALSE(run.titles.empty());
  EXPECT_EQ(run.titles.front(), "vorn: area 1 of 2, 0 %");
  EXPECT_NE(std::find(run.titles.begin(), run.titles.end(), "vorn: area 2 of 2, 50 %"),
            run.titles.end());
  EXPECT_EQ(run.titles.back(), "vorn: area 2 of 2, 100 %");
}

// The status screen's SubHeader Style tells the frames the list is drawn with, however /H
// was typed: the help's own UTF-8 example is seven glyphs of the code page, a custom set.
TEST(Screens, TheSubheaderStyleTellsTheListsFrames) {
  const struct {
    const char* switchText;  // none for no /H
    const char* shown;
  } cases[] = {{nullptr, "Default"},
               {"/H2", "2"},
               {"/H\u250C\u2510\u2514\u2518\u2500\u2500\u2502", "Custom"},
               {"/H++++--|", "Custom"}};
  for (const auto& c : cases) {
    Board board;
    writeBoard(board);
    std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG"};
    if (c.switchText != nullptr) args.push_back(c.switchText);
    TerminalRun run = board.runOnTerminal(args);
    std::string at = c.switchText != nullptr ? c.switchText : "no /H";
    ASSERT_EQ(run.code, 0) << at << "\n" << run.output;
    EXPECT_TRUE(run.line(7).ends_with(std::string("\u2502 ") + c.shown))
        << at << ": " << run.line(7);
    EXPECT_EQ(run.at(71, 7).attribute, 0x1B) << at;
  }
}

TEST(Screens, HelpScreen) {
  Board board;
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"/U", "/?"}}) {
    TerminalRun run = board.runOnTerminal(args);
    EXPECT_EQ(run.code, 2);
    expectPicture(run, "help_screen", 1, 22,
                  [](int column, int row) { return row == 2 && column >= 7 && column <= 10; });
    EXPECT_EQ(run.line(2).substr(0, 11), " VORN 7.0\u0393");
    for (int column = 7; column <= 10; ++column) EXPECT_EQ(run.at(column, 2).attribute, 0x1D);
    EXPECT_EQ(run.at(9, 7).attribute, 0x8F);  // the blinking star
    EXPECT_EQ(run.text(23), U"");
    EXPECT_EQ(run.cursorRow, 24);
    EXPECT_EQ(run.cursorColumn, 1);
    expectLeftAsFound(run);
  }
}

TEST(Screens, FatalErrorAfterTheStatusScreen) {
  Board board;
  writeBoard(board);
  board.areas({});
  TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.line(1), "Quendral Tessaline Compiler 7.0\u0393");
  EXPECT_EQ(run.at(1, 1).attribute, 0x09);
  EXPECT_EQ(run.line(2), "  A file list compiler for the sysop of a Quendral board.");
  EXPECT_EQ(run.line(4), "  Type VORN /? for help.");
  EXPECT_EQ(run.at(3, 4).attribute, 0x0B);
  EXPECT_EQ(run.line(6), "Error:");
  for (int column = 1; column <= 6; ++column) EXPECT_EQ(run.at(column, 6).attribute, 0x8C);
  EXPECT_EQ(run.line(7), "       No areas specified.  Use /M option!");
  EXPECT_EQ(run.at(8, 7).attribute, 0x0C);
  // The whole screen was cleared on black: nothing of the status screen is left.
  for (int r = 8; r <= 25; ++r) EXPECT_EQ(run.text(r), U"") << r;
  EXPECT_EQ(run.at(40, 12).attribute & 0x70, 0);
  EXPECT_EQ(run.cursorRow, 8);
  expectLeftAsFound(run);

  // An error about a file names it on the line below, in the screen's grey.
  std::filesystem::remove(board.c("BBS/DATA/GAMES.DIR"));
  board.areas({{"Games", "GAMES", "C:\\FILES\\GAMES\\", 0, 0, 0}});
  run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.line(7), "       An error occurred reading GAMES.DIR.");
  // A long line goes on on the next row, as any text the console writes.
  std::string detail = "       C:\\BBS\\DATA\\GAMES.DIR (" + board.c("BBS/DATA/GAMES.DIR") +
                       "): No such file or directory";
  ASSERT_GT(detail.size(), 80u);
  EXPECT_EQ(run.line(8) + run.line(9), detail);
  EXPECT_EQ(run.at(8, 8).attribute, 0x07);
  EXPECT_EQ(run.cursorRow, 10);
  expectLeftAsFound(run);
}

TEST(Screens, NoColourAndASmallTerminal) {
  Board board;
  writeBoard(board);
  TerminalOptions small;
  small.rows = 10;
  small.columns = 40;
  TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG"}, small, {"NO_COLOR=1"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.text(1), std::u32string(40, U'\u2584'));
  EXPECT_EQ(run.line(5).substr(0, 22), "Header: [<Default>   ]");
  EXPECT_EQ(run.text(10), std::u32string(40, U'\u2500'));
  for (int r = 1; r <= 10; ++r) {
    for (int c = 1; c <= 40; ++c) EXPECT_TRUE(run.at(c, r).defaultColours) << c << "," << r;
  }
  EXPECT_TRUE(run.at(2, 2).bold);    // light cyan on blue: bright, so bold
  EXPECT_FALSE(run.at(11, 7).bold);  // black on blue is not
  for (const char* colour : {"\x1b[0;3", "\x1b[0;4", "\x1b[0;9"}) {
    EXPECT_EQ(run.output.find(colour), std::string::npos);
  }
  expectLeftAsFound(run);
}

// On a terminal of 52 columns the summary goes in lines that fit, broken between words,
// and the prompt follows on a row of its own.
TEST(Screens, TheSummaryFitsANarrowTerminal) {
  Board board;
  writeBoard(board);
  TerminalOptions narrow;
  narrow.columns = 52;
  TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG"}, narrow);
  EXPECT_EQ(run.code, 0);
  int first = 0;
  for (int row = 1; row <= 25 && first == 0; ++row) {
    if (run.line(row).starts_with("C:\\BBS\\ALLFILES.TXT: ")) first = row;
  }
  ASSERT_NE(first, 0) << run.output;
  std::string joined;
  for (int row = first; row < run.cursorRow; ++row) {
    EXPECT_LE(run.text(row).size(), 51u) << row;
    joined += (joined.empty() ? "" : " ") + run.line(row);
  }
  EXPECT_GT(run.cursorRow - first, 1);
  EXPECT_TRUE(std::regex_match(
      joined,
      std::regex(
          R"(C:\\BBS\\ALLFILES\.TXT: 31 files in 2 areas \(31 offline\), 3,921 bytes; [0-9]+\.[0-9] s)")))
      << joined;
  EXPECT_EQ(run.cursorColumn, 1);
  EXPECT_EQ(run.text(run.cursorRow), U"");
}

// What the archiver says stands below the picture once the run is done, in its order, as
// off a terminal: the redraw after it would otherwise wipe it. Under --quiet only a failing
// archiver's words are shown. At a narrow terminal every line below the picture wraps at
// its edge and loses nothing.
TEST(Screens, TheArchiversWordsStandBelowThePicture) {
  const std::string longLine = "the archiver's line that is longer than a narrow terminal is wide";
  const struct {
    bool fails;
    bool quiet;
    bool shown;
  } cases[] = {{false, false, true}, {false, true, false}, {true, true, true}, {true, false, true}};
  for (const auto& c : cases) {
    for (int columns : {80, 52}) {
      Board board;
      writeBoard(board);
      // Line 6 holds 50 characters: the archiver's words come from a script.
      fixture::writeFile(board.dir / "archiver.sh",
                         "printf 'packing\\nthe archiver%s\\n' ' is done'\necho \"" + longLine +
                             "\"\nexit " + (c.fails ? "3" : "0") + "\n");
      board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT",
                    "sh archiver.sh", "ALL.ZIP", ""});
      std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG"};
      if (c.quiet) args.push_back("--quiet");
      TerminalOptions options;
      options.columns = columns;
      TerminalRun run = board.runOnTerminal(args, options);
      std::string at = std::string(c.fails ? "failing" : "succeeding") +
                       (c.quiet ? " --quiet" : "") + " at " + std::to_string(columns) + " columns";
      EXPECT_EQ(run.code, c.fails ? 6 : 0) << at << "\n" << run.output;
      // The rows below the picture, as one text, each row within the terminal's width.
      std::string below;
      for (int row = 15; row <= 25; ++row) {
        EXPECT_LE(run.text(row).size(), static_cast<std::size_t>(columns)) << at << ", row " << row;
        below +=
            run.line(row) + (run.text(row).size() == static_cast<std::size_t>(columns) ? "" : "\n");
      }
      std::size_t status = below.find("Swap Status: ");
      std::size_t packing = below.find("packing\nthe archiver is done\n" + longLine + "\n");
      EXPECT_NE(status, std::string::npos) << at << "\n" << below;
      EXPECT_EQ(packing != std::string::npos, c.shown) << at << "\n" << below;
      if (c.shown) {
        EXPECT_GT(packing, status) << at << "\n" << below;
      }
      expectLeftAsFound(run);
    }
  }
}

// In a locale without UTF-8, on an 8-bit terminal: the frames of the pictures from the
// terminal's line-drawing set, every other glyph as ASCII, and no byte from 0x80 on, of which
// 0x80 to 0x9F would be controls to it; the plain lines likewise.
TEST(Screens, AnEightBitTerminalGetsLineDrawingAndAscii) {
  Board board;
  writeBoard(board);
  TerminalOptions eightBit;
  eightBit.utf8 = false;
  TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG", "/U"}, eightBit, {"LC_ALL=C"});
  EXPECT_EQ(run.code, 0);
  for (unsigned char c : run.output) {
    ASSERT_LT(c, 0x80) << "a byte of 0x80 or more reached the terminal";
  }
  EXPECT_EQ(run.line(2).substr(0, 10), " VORN 7.0G");
  EXPECT_NE(run.line(11).find("Processing: [   GAMES]"), std::string::npos);
  EXPECT_NE(run.line(7).find(" Add:   \u2502 Uploader \u2502"), std::string::npos)  // DEC x
      << run.line(7);
  std::u32string rule = run.text(10);  // DEC q
  EXPECT_TRUE(rule.size() > 70 && rule.find_first_not_of(U'\u2500') == std::u32string::npos);
  EXPECT_EQ(run.text(11).substr(37, 40), std::u32string(40, U'#'));  // the bar's blocks
  expectLeftAsFound(run);

  fixture::RunResult plain = board.run({"/?"}, {"LC_ALL=C"});
  EXPECT_EQ(plain.code, 2);
  for (unsigned char c : plain.out + plain.err) ASSERT_LT(c, 0x80) << plain.out;
  EXPECT_NE(plain.out.find("VORN 7.0G"), std::string::npos) << plain.out;
}

TEST(Screens, WithoutAScreenTerminalThePlainLinesStay) {
  Board board;
  writeBoard(board);
  board.areas({});
  for (const std::string& term : {std::string("dumb"), std::string()}) {
    TerminalOptions options;
    options.term = term;
    TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG"}, options);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << term;
    EXPECT_NE(run.output.find("vorn: No areas specified."), std::string::npos);
  }
}

TEST(Screens, EverySignalLeavesTheTerminalAsFound) {
  Board board;
  writeBoard(board);
  board.config(
      {"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "sleep 20;", "X.ZIP", ""});
  struct Case {
    int signal;  // 0: Ctrl-C typed
    int code;
  };
  for (Case c :
       {Case{0, 255}, Case{SIGTERM, 128 + SIGTERM}, Case{SIGQUIT, 128 + SIGQUIT},
        Case{SIGUSR1, 128 + SIGUSR1}, Case{SIGUSR2, 128 + SIGUSR2}, Case{SIGALRM, 128 + SIGALRM}}) {
    bool ctrlC = c.signal == 0;
    TerminalOptions options;
    bool sent = false;
    auto allocated = [](const TerminalRun& screen) {
      for (int r = 15; r <= 20; ++r) {
        if (screen.line(r).starts_with("Allocated")) return true;
      }
      return false;
    };
    options.onOutput = [&](const TerminalRun& screen, const std::function<void(std::string)>&) {
      if (sent || ctrlC || !allocated(screen)) return;
      sent = true;
      kill(screen.pid, c.signal);
    };
    // A Ctrl-C reaches the archiver's process group, which has the terminal. It is typed
    // once the archiver's sleep runs: the shell, which catches SIGINT while it runs a
    // command line, acts on one that came before it started the sleep only once the sleep
    // has ended.
    options.whileQuiet = [&](const TerminalRun& screen,
                             const std::function<void(std::string)>& type) {
      if (sent || !ctrlC || !allocated(screen) || !fixture::runsBelow(screen.pid, "sleep")) {
        return;
      }
      sent = true;
      type("\x03");
    };
    TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG"}, options);
    EXPECT_TRUE(sent);
    EXPECT_EQ(run.code, c.code) << c.signal;
    expectLeftAsFound(run);
    EXPECT_NE(access((board.dir / "VORNSWAP.$$$").c_str(), F_OK), 0);
    // The prompt comes back on an empty line below everything drawn; ^C has a line of its own.
    int lastDrawn = 0;
    for (int r = 1; r <= 25; ++r) {
      if (!run.text(r).empty()) lastDrawn = r;
    }
    EXPECT_EQ(run.cursorColumn, 1);
    EXPECT_EQ(run.cursorRow, lastDrawn + 1);
    if (ctrlC) {
      EXPECT_EQ(run.text(lastDrawn), U"^C");
    }
    EXPECT_EQ(fixture::leftoversIn(board.c("BBS")), std::vector<std::string>{}) << c.signal;
    EXPECT_EQ(fixture::leftoversIn(board.dir.path()), std::vector<std::string>{}) << c.signal;
  }
}

// Ctrl-C typed while the list is compiled: the terminal does not echo ^C onto the picture
// (the progress bar, where the cursor stands); the run says it below everything drawn.
TEST(Screens, CtrlCLeavesNoEchoOnThePicture) {
  Board board;
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0}});
  std::vector<fixture::FileEntry> files(150000, {fixture::paddedName("T.ZIP"), "Tool", 0, 0, 2048,
                                                 "U", "03/01/97", fixture::dayOf(1997, 3, 1), -1});
  board.dirFile("UTILS.DIR", files);
  // An archiver that takes 20 s follows the list: the run cannot end before the Ctrl-C,
  // however fast it lists. The shell gives its place to the sleep: on a loaded machine the
  // Ctrl-C may come only once the archiver has started, and a shell that ran the sleep as a
  // command of its own would act on it only when the sleep ended.
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "exec sleep 20;",
                "X.ZIP", ""});
  TerminalOptions options;
  bool typed = false;
  options.onOutput = [&](const TerminalRun& screen, const std::function<void(std::string)>& type) {
    if (!typed && screen.line(11).find("Processing:") != std::string::npos) {
      typed = true;
      type("\x03");
    }
  };
  TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG"}, options);
  ASSERT_TRUE(typed);
  EXPECT_EQ(run.code, 255);
  for (int row = 1; row <= 14; ++row) {
    EXPECT_EQ(run.line(row).find("^C"), std::string::npos) << row << ": " << run.line(row);
  }
  EXPECT_TRUE(run.shows("^C"));
  expectLeftAsFound(run);
}

// SIGTSTP while the status screen stands and the archiver runs: both stop, the terminal as
// at the end of a run; once continued, the status screen whole again and the run goes on to
// its end.
TEST(Screens, StopAndContinueDuringTheStatusScreen) {
  Board board;
  writeBoard(board);
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "sleep 2; true",
                "X.ZIP", ""});
  TerminalOptions options;
  options.underJobControl = true;
  bool signalled = false;
  std::size_t outputAtStop = 0;
  options.whileStopped = [&](const TerminalRun& screen, bool modesAsFound) {
    EXPECT_TRUE(modesAsFound);
    EXPECT_TRUE(screen.cursorVisible);
    // The shell's line goes below the picture.
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_GT(screen.cursorRow, 16);
    outputAtStop = screen.output.size();
  };
  options.onOutput = [&](const TerminalRun& screen, const std::function<void(std::string)>&) {
    if (!signalled && screen.shows("Allocated")) {
      signalled = true;
      kill(screen.pid, SIGTSTP);
    }
  };
  TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG"}, options);
  EXPECT_EQ(run.stops, 1);
  EXPECT_EQ(run.code, 0) << run.output;
  // Once continued the whole screen was sent again: the status screen stands as drawn.
  EXPECT_NE(run.output.find("\x1b[2J", outputAtStop), std::string::npos);
  EXPECT_EQ(run.line(2).substr(0, 11), " VORN 7.0\u0393");
  EXPECT_TRUE(run.shows("Swap Status: Success"));
  expectLeftAsFound(run);
}

}  // namespace
