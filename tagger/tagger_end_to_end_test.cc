// The tagger as a sysop uses it: vorn /M on a pseudo-terminal, keys and the wheel typed as a
// terminal sends them, the screen read back through a terminal emulator.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <thread>

#include "tools/terminal_screen.h"
#include "tools/test_board.h"

namespace {

using fixture::Board;
using fixture::TerminalRun;

const char* const kNames[] = {"ART",   "BASIC", "CDROM", "DOS",  "EMU",  "FONTS",
                              "GAMES", "HAM",   "IBM",   "JAVA", "KIDS", "LINUX"};

void writeTwelveAreas(Board& board) {
  fixture::Bytes all;
  for (const char* name : kNames) {
    fixture::FileBase base{std::string(name) + " files", name,
                           "C:\\FILES\\" + std::string(name) + "\\", 0};
    if (std::string(name) == "BASIC") base.areaFlags = 1;
    if (std::string(name) == "GAMES") {
      base.areaFlags = 5;
      base.areaName = "|14Games |03& fun";
    }
    fixture::Bytes one = fixture::fileBaseBytes(base);
    all.insert(all.end(), one.begin(), one.end());
  }
  fixture::writeFile(board.c("BBS/DATA/FBASES.DAT"), all);
  auto file = [](const std::string& name) {
    return std::vector<fixture::FileEntry>{{fixture::paddedName(name), "A file", 0, 0, 1024, "U",
                                            "03/01/97", fixture::dayOf(1997, 3, 1), -1}};
  };
  board.dirFile("BASIC.DIR", file("QB.ZIP"));
  board.dirFile("LINUX.DIR", file("TUX.ZIP"));
  fixture::writeFile(board.c("FILES/GAMES/GAMES.DIR"), fixture::fileRecordsBytes(file("DOOM.ZIP")));
  // The areas file of an earlier run, which the tagger replaces.
  board.areas({{"Old", "OLD", "C:\\OLD\\", 0, 0, 0}});
}

// pause: how long the sysop thinks before the last answer.
TerminalRun runTagger(const Board& board,
                      const std::vector<std::pair<std::string, std::string>>& script,
                      std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
  fixture::TerminalOptions options;
  std::size_t step = 0;
  options.onOutput = [&](const TerminalRun& screen, const std::function<void(std::string)>& type) {
    // Each step waits for its text on the screen, then types.
    while (step < script.size() && screen.shows(script[step].first)) {
      if (step + 1 == script.size()) std::this_thread::sleep_for(pause);
      type(script[step++].second);
    }
  };
  TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG", "/M"}, options);
  EXPECT_EQ(step, script.size()) << "the screen never showed "
                                 << script[std::min(step, script.size() - 1)].first;
  return run;
}

TEST(TaggerEndToEnd, TagThreeAnswerAndCompileThem) {
  Board board;
  writeTwelveAreas(board);
  TerminalRun run = runTagger(
      board, {{"\u2502\u25BA  ART",
               "\x1b[<65;40;13M \x1b[<35;40;13MG \x1b[F \r"},  // wheel down, tag, G, tag, End, tag
              {"BASIC.DIR ?", "x\x1b[Ay"},  // keys other than Y and N are passed over
              {"GAMES.DIR ?", "N"},
              {"LINUX.DIR ?", "Y"}});
  ASSERT_EQ(run.code, 0) << run.output;
  // Requestable y, N, Y; flags 1 (no ratio) and 5 (.DIR in the download path); no pipe codes.
  fixture::Bytes expected =
      fixture::areaEntriesBytes({{"BASIC files", "BASIC", "C:\\FILES\\BASIC\\", 1, 1, 0},
                                 {"Games & fun", "GAMES", "C:\\FILES\\GAMES\\", 0, 0, 1},
                                 {"LINUX files", "LINUX", "C:\\FILES\\LINUX\\", 0, 1, 0}});
  EXPECT_EQ(fixture::readFile(board.c("BBS/AREAS.DAT")),
            std::string(expected.begin(), expected.end()));
  std::string list = board.list();
  std::size_t basic = list.find("BASIC files"), games = list.find("Games & fun"),
              linux = list.find("LINUX files");
  EXPECT_TRUE(basic < games && games < linux) << list;
  EXPECT_NE(list.find("TUX     .ZIP"), std::string::npos);
  EXPECT_EQ(list.find("Old"), std::string::npos);
  // The status screen followed in the same run.
  EXPECT_TRUE(run.shows("Processing: [   LINUX]"));
  std::size_t on = run.output.find("\x1b[?1003h\x1b[?1006h");
  ASSERT_NE(on, std::string::npos);
  EXPECT_NE(run.output.find("\x1b[?1006l\x1b[?1003l", on), std::string::npos);
  EXPECT_TRUE(run.modesRestored);
  EXPECT_TRUE(run.cursorVisible);
  EXPECT_TRUE(run.penReset);
  EXPECT_TRUE(fixture::leftoversIn(board.c("BBS")).empty());
}

TEST(TaggerEndToEnd, CtrlCDuringAQuestionKeepsTheOldAreasFile) {
  Board board;
  writeTwelveAreas(board);
  std::string before = fixture::readFile(board.c("BBS/AREAS.DAT"));
  TerminalRun run = runTagger(board, {{"\u2502\u25BA  ART", " \r"}, {"ART.DIR ?", "\x03"}});
  EXPECT_EQ(run.code, 255);
  EXPECT_EQ(fixture::readFile(board.c("BBS/AREAS.DAT")), before);
  EXPECT_TRUE(fixture::leftoversIn(board.c("BBS")).empty());
  EXPECT_TRUE(run.shows("^C"));
  // Below the tagger's picture (rows 2 to 20), on a line of its own; the prompt below it.
  EXPECT_EQ(run.cursorRow, 22);
  EXPECT_EQ(run.cursorColumn, 1);
  EXPECT_TRUE(run.modesRestored);
  EXPECT_TRUE(run.cursorVisible);
  EXPECT_NE(run.output.rfind("\x1b[?1003l"), std::string::npos);
}

// Each signal that ends a run, in the tag list (raw keys, mouse reporting on) and at a
// question: the terminal as it was found, the mouse off, the old areas file, no temporary.
TEST(TaggerEndToEnd, SignalsInTheTagListAndAtAQuestion) {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    for (const std::string& at : {std::string("tag list"), std::string("question")}) {
      Board board;
      writeTwelveAreas(board);
      std::string before = fixture::readFile(board.c("BBS/AREAS.DAT"));
      fixture::TerminalOptions options;
      bool tagged = false, sent = false;
      options.onOutput = [&](const TerminalRun& screen,
                             const std::function<void(std::string)>& type) {
        if (at == "question" && !tagged && screen.shows("\u2502\u25BA  ART")) {
          tagged = true;
          type(" \r");
        }
        if (!sent && screen.shows(at == "question" ? "ART.DIR ?" : "\u2502\u25BA  ART")) {
          sent = true;
          kill(screen.pid, signal);
        }
      };
      TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG", "/M"}, options);
      std::string name = at + ", signal " + std::to_string(signal);
      EXPECT_TRUE(sent) << name;
      EXPECT_EQ(run.code, 128 + signal) << name;
      EXPECT_EQ(fixture::readFile(board.c("BBS/AREAS.DAT")), before) << name;
      EXPECT_TRUE(fixture::leftoversIn(board.c("BBS")).empty()) << name;
      EXPECT_TRUE(run.modesRestored) << name;
      EXPECT_TRUE(run.cursorVisible) << name;
      EXPECT_TRUE(run.penReset) << name;
      EXPECT_GT(run.output.rfind("\x1b[?1003l"), run.output.rfind("\x1b[?1003h")) << name;
    }
  }
}

// Ctrl-Z in the tag list, as under a shell: the terminal as at the end of a run while vorn
// is stopped; once continued, the whole screen again and the keys as before, so that Space
// tags and Enter ends the list.
TEST(TaggerEndToEnd, CtrlZThenFgGivesBackAWorkingTagList) {
  Board board;
  writeTwelveAreas(board);
  fixture::TerminalOptions options;
  options.underJobControl = true;
  int phase = 0;
  options.whileStopped = [&](const TerminalRun& screen, bool modesAsFound) {
    EXPECT_TRUE(modesAsFound);
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_GT(screen.output.rfind("\x1b[?1003l"), screen.output.rfind("\x1b[?1003h"));
    phase = 2;
  };
  std::size_t outputAtStop = 0;
  options.onOutput = [&](const TerminalRun& screen, const std::function<void(std::string)>& type) {
    if (phase == 0 && screen.shows("\u2502\u25BA  ART")) {
      phase = 1;
      outputAtStop = screen.output.size();
      type("\x1a");
    } else if (phase == 2 && screen.output.find("\x1b[?1003h", outputAtStop) != std::string::npos &&
               screen.shows("\u2502\u25BA  ART")) {
      phase = 3;
      type("\x1b[B \r");  // down to BASIC, tag it, end
    } else if (phase == 3 && screen.shows("BASIC.DIR ?")) {
      phase = 4;
      type("Y");
    }
  };
  TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG", "/M"}, options);
  EXPECT_EQ(run.stops, 1);
  EXPECT_EQ(phase, 4);
  EXPECT_EQ(run.code, 0) << run.output;
  fixture::Bytes expected =
      fixture::areaEntriesBytes({{"BASIC files", "BASIC", "C:\\FILES\\BASIC\\", 1, 1, 0}});
  EXPECT_EQ(fixture::readFile(board.c("BBS/AREAS.DAT")),
            std::string(expected.begin(), expected.end()));
  EXPECT_TRUE(run.modesRestored);
  EXPECT_TRUE(run.cursorVisible);
}

TEST(TaggerEndToEnd, EndingWithNothingTaggedKeepsTheOldSelection) {
  for (const std::string& end :
       {std::string("\x1b"), std::string("\r"), std::string("\x1b[<0;40;13M\x1b[<0;40;13m")}) {
    Board board;
    writeTwelveAreas(board);
    std::string before = fixture::readFile(board.c("BBS/AREAS.DAT"));
    // Space twice: tagged and untagged again.
    TerminalRun run = runTagger(board, {{"\u2502\u25BA  ART", "  " + end}});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.shows("No area tagged: the areas file was left as it was."));
    EXPECT_EQ(fixture::readFile(board.c("BBS/AREAS.DAT")), before);
    EXPECT_FALSE(std::filesystem::exists(board.c("BBS/ALLFILES.TXT")));  // nor was a list made
    EXPECT_TRUE(fixture::leftoversIn(board.c("BBS")).empty());
    EXPECT_TRUE(run.modesRestored);
  }
}

// A DirName of FBASES.DAT that could lead out of the data directory never reaches the areas
// file: the run ends before the areas file is touched.
TEST(TaggerEndToEnd, ADirNameThatLeadsOutIsRefused) {
  Board board;
  writeTwelveAreas(board);
  fixture::Bytes bases = fixture::fileBaseBytes({"Escape", "../../ZZ", "C:\\FILES\\", 0});
  fixture::writeFile(board.c("BBS/DATA/FBASES.DAT"), bases);
  std::string before = fixture::readFile(board.c("BBS/AREAS.DAT"));
  TerminalRun run = runTagger(board, {{"\u25BA  ../../ZZ", " \r"}});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.shows("The DirName of area Escape leads out of its directory: ../../ZZ"))
      << run.output;
  EXPECT_EQ(fixture::readFile(board.c("BBS/AREAS.DAT")), before);
  EXPECT_TRUE(fixture::leftoversIn(board.c("BBS")).empty());
}

TEST(TaggerEndToEnd, FatalWithoutATerminalOrWithTooManyAreas) {
  struct Case {
    std::function<void(Board&)> prepare;
    std::string message;
  };
  const Case cases[] = {
      {[](Board&) {}, "The area tagger (/M) needs a terminal"},
      {[](Board& b) { std::remove(b.c("BBS/DATA/FBASES.DAT").c_str()); },
       "Error reading FBASES.DAT"},
      {[](Board& b) {
         fixture::writeFile(b.c("BBS/DATA/FBASES.DAT"), std::string(1025 * 237, '\0'));
       },
       "FBASES.DAT holds 1025 areas; the tagger takes at most 1024."},
  };
  for (const Case& c : cases) {
    Board board;
    writeTwelveAreas(board);
    c.prepare(board);
    std::string before = fixture::readFile(board.c("BBS/AREAS.DAT"));
    fixture::RunResult result = board.runWithConfig({"/M"});
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(fixture::says(result, c.message)) << result.out;
    EXPECT_EQ(fixture::readFile(board.c("BBS/AREAS.DAT")), before);
  }
}

std::string areaBytes(const std::vector<fixture::Area>& areas) {
  fixture::Bytes bytes = fixture::areaEntriesBytes(areas);
  return std::string(bytes.begin(), bytes.end());
}

// The tag list opens on the sysop's current selection: the areas of the areas file tagged
// (a DirName in other case, and one of two areas sharing a DirName by its download path),
// Enter at a question keeping the old answer, an entry that is no area any more reported
// and left out. A newly tagged area takes only Y or N.
TEST(TaggerEndToEnd, TheTagListStartsFromTheAreasFile) {
  Board board;
  writeTwelveAreas(board);
  std::string all = fixture::readFile(board.c("BBS/DATA/FBASES.DAT"));
  fixture::Bytes second = fixture::fileBaseBytes({"More games", "GAMES", "C:\\MORE\\", 0});
  all.append(second.begin(), second.end());
  fixture::writeFile(board.c("BBS/DATA/FBASES.DAT"), all);
  board.dirFile("HAM.DIR", {});
  board.dirFile("GAMES.DIR", {});
  board.areas({{"BASIC files", "basic", "C:\\FILES\\BASIC\\", 1, 1, 0},
               {"Old", "OLD", "C:\\OLD\\", 0, 0, 0},
               {"More games", "GAMES", "C:\\MORE\\", 0, 0, 0},
               {"LINUX files", "LINUX", "C:\\FILES\\LINUX\\", 0, 0, 0}});
  // The list shows the tags from the start; Down to HAM, tag it, Enter. Each question shows
  // the answer that Enter keeps, where the area had one; the time the sysop takes to answer
  // is not the run's.
  TerminalRun run = runTagger(board,
                              {{"\u2502 \u221A BASIC", "HH \r"},
                               {"BASIC.DIR ? [Y]", "\r"},
                               {"HAM.DIR ?", "\r\rn"},
                               {"LINUX.DIR ? [N]", "Y"},
                               {"GAMES.DIR ? [N]", "\r"}},
                              std::chrono::milliseconds(1500));
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_FALSE(run.output.find("HAM.DIR ? [") != std::string::npos) << "HAM had no answer";
  std::smatch took;
  std::string shown;
  for (int row = 1; row <= 25; ++row) shown += run.line(row) + "\n";
  ASSERT_TRUE(std::regex_search(shown, took, std::regex(R"(; ([0-9]+)\.[0-9] s)"))) << shown;
  EXPECT_EQ(took[1], "0") << shown;
  EXPECT_TRUE(run.shows("OLD.DIR of the areas file is no area of FBASES.DAT: left out."))
      << run.output;
  EXPECT_EQ(fixture::readFile(board.c("BBS/AREAS.DAT")),
            areaBytes({{"BASIC files", "BASIC", "C:\\FILES\\BASIC\\", 1, 1, 0},
                       {"HAM files", "HAM", "C:\\FILES\\HAM\\", 0, 0, 0},
                       {"LINUX files", "LINUX", "C:\\FILES\\LINUX\\", 0, 1, 0},
                       {"More games", "GAMES", "C:\\MORE\\", 0, 0, 0}}));
  EXPECT_TRUE(run.modesRestored);
}

// "+" tags every area and "-" untags every one, the visible lines redrawn; an areas file
// that is missing or cannot be read starts the list empty, as a first run does.
TEST(TaggerEndToEnd, PlusAndMinusAndAnEmptyStart) {
  Board board;
  writeTwelveAreas(board);
  board.areas({{"BASIC files", "BASIC", "C:\\FILES\\BASIC\\", 1, 1, 0}});
  TerminalRun run = runTagger(board, {{"\u2502 \u221A BASIC", "+"},
                                      {"\u2502\u25BA\u221A ART", "-"},
                                      {"\u2502   BASIC", " \r"},
                                      {"ART.DIR ?", "Y"}});
  EXPECT_EQ(fixture::readFile(board.c("BBS/AREAS.DAT")),
            areaBytes({{"ART files", "ART", "C:\\FILES\\ART\\", 0, 1, 0}}));
  for (bool missing : {true, false}) {
    Board empty;
    writeTwelveAreas(empty);
    std::filesystem::remove(empty.c("BBS/AREAS.DAT"));
    if (!missing) std::filesystem::create_directory(empty.c("BBS/AREAS.DAT"));
    TerminalRun started = runTagger(empty, {{"\u2502   BASIC", "\r"}});
    EXPECT_EQ(started.code, 1) << missing;
    EXPECT_TRUE(started.shows("No area tagged: the areas file was left as it was.")) << missing;
  }
}

// 600 areas, every other one in the areas file: their tags stay through the pages of the
// list, and Enter at each question gives back the same areas file.
TEST(TaggerEndToEnd, SixHundredAreasKeepTheirTagsAcrossPages) {
  Board board;
  std::string all;
  std::vector<fixture::Area> tagged;
  for (int i = 0; i < 600; ++i) {
    std::string name = "A" + std::to_string(1000 + i);
    std::string path = "C:\\F\\" + name + "\\";
    fixture::Bytes one = fixture::fileBaseBytes({name + " files", name, path, 0});
    all.append(one.begin(), one.end());
    if (i % 2 == 0) {
      tagged.push_back({name + " files", name, path, 0, static_cast<std::uint8_t>(i % 4 == 0), 0});
    }
  }
  fixture::writeFile(board.c("BBS/DATA/FBASES.DAT"), all);
  board.areas(tagged);
  std::string before = fixture::readFile(board.c("BBS/AREAS.DAT"));
  std::string pageDown = "\x1b[6~", pageUp = "\x1b[5~";
  std::string keys;
  for (int i = 0; i < 40; ++i) keys += pageDown;
  for (int i = 0; i < 25; ++i) keys += pageUp;
  TerminalRun run = runTagger(board, {{"\u2502\u25BA\u221A A1000", keys},
                                      {"\u2502 \u221A A1152", "\r" + std::string(300, '\r')}});
  EXPECT_EQ(fixture::readFile(board.c("BBS/AREAS.DAT")), before);
}

}  // namespace
