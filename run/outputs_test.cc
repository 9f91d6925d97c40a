// The outputs of a run as a whole: none may be a file the run uses, they take their places
// together, and two runs writing the same files take turns.
#include "run/outputs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/glyphs.h"
#include "platform/disk_files.h"
#include "tools/faulty_files.h"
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
  enum Slot { html, utf8, listLine, archiveLine, web };
  const char* slotRole[] = {"the web page", "the UTF-8 copy", "the list", "the archive",
                            "the web site"};
  for (Slot slot : {html, utf8, listLine, archiveLine, web}) {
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
      if (slot == web) args.push_back("--web=" + path);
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
        // The run looks at which file an area's .DIR is only when it opens it; a site named
        // as a file (here a link to a .DIR) is refused as no site before that.
        if (!check && slot == web && target.path == "@/c/BBS/ALIAS.DIR") {
          EXPECT_TRUE(says(result, "The web site's directory holds files vorn did not make."));
          EXPECT_EQ(fixture::treeOf(board.dir.path()), before) << at;
          continue;
        }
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

// Two outputs to one character device (/dev/null) each write straight through, and neither
// can overwrite the other: the run goes on. Two to one FIFO, or both to standard output,
// would mix their bytes for the one reader: refused.
TEST(Outputs, TwoOutputsMayShareACharacterDeviceButNotAStream) {
  Board board;
  writeBoard(board);
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "", "", ""});
  std::string fifo = board.dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::vector<std::string> outputs;
    int code;
  } cases[] = {
      {{"--utf8=/dev/null", "--html=/dev/null"}, 0},
      {{"--utf8=/dev/null", "--html=/dev/null", "--web=" + board.dir / "www"}, 0},
      {{"--utf8=" + fifo, "--html=" + fifo}, 1},
      {{"--utf8=-", "--html=-"}, 1},
  };
  for (const auto& c : cases) {
    for (bool check : {false, true}) {
      std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG"};
      if (check) args.insert(args.begin(), "--check");
      args.insert(args.end(), c.outputs.begin(), c.outputs.end());
      fixture::RunResult result = board.run(args);
      EXPECT_EQ(result.code, c.code) << c.outputs[0] << (check ? " (check)" : "") << "\n"
                                     << result.err;
    }
  }
}

// A file the board offers for download is no output's, however the output is named: as
// the file, as a link or a second name of it, through "..", by its DOS name in either case,
// or as a new name in the download directory. The run and --check refuse it naming both,
// and nothing changes.
TEST(Outputs, NoOutputIsAFileTheBoardOffers) {
  const std::string forms[] = {
      "@/c/FILES/UTILS/tools.zip",             // the Linux name
      "C:\\FILES\\UTILS\\TOOLS.ZIP",           // the DOS name
      "c:\\files\\utils\\tools.zip",           // in lower case
      "C:\\FILES\\NEW\\..\\UTILS\\TOOLS.ZIP",  // through ..
      "@/soft.zip",                            // a link to it
      "@/hard.zip",                            // a second name of it
      "C:\\FILES\\UTILS\\NEWNAME.TXT",         // a new name beside it
  };
  const char* outputs[] = {"the list", "--utf8", "--html", "--web", "the archive"};
  for (const char* output : outputs) {
    for (const std::string& form : forms) {
      // Line 7 holds 50 characters: too few for the test's Linux paths.
      if (std::string(output) == "the archive" && form[0] == '@') continue;
      Board board;
      writeBoard(board);
      std::filesystem::create_directories(board.c("FILES/NEW"));
      ASSERT_EQ(symlink(board.c("FILES/UTILS/tools.zip").c_str(), (board.dir / "soft.zip").c_str()),
                0);
      ASSERT_EQ(link(board.c("FILES/UTILS/tools.zip").c_str(), (board.dir / "hard.zip").c_str()),
                0);
      std::string path = form[0] == '@' ? board.dir.path() + form.substr(1) : form;
      std::vector<std::string> config = kConfig;
      std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG"};
      if (std::string(output) == "the list") {
        config[1] = path;
      } else if (std::string(output) == "the archive") {
        config[6] = path;
      } else {
        args.push_back(std::string(output) + "=" + path);
      }
      board.config(config);
      std::map<std::string, std::string> before = fixture::treeOf(board.dir.path());
      std::string at = std::string(output) + " as " + form;
      for (bool check : {false, true}) {
        std::vector<std::string> run = args;
        if (check) run.insert(run.begin(), "--check");
        fixture::RunResult result = board.run(run);
        EXPECT_EQ(result.code, 1) << at << (check ? " (check)" : "") << "\n" << result.err;
        EXPECT_TRUE(says(result, "An output of the run is a file the run uses.")) << at;
        EXPECT_TRUE(says(result, "(the download directory of UTILS.DIR)")) << at << result.err;
        EXPECT_EQ(fixture::treeOf(board.dir.path()), before) << at;
      }
    }
  }
}

// The site's directory is replaced with all it holds: no other output may lie in it, nor
// may it hold a file the run reads, a download directory or the working directory. The run
// and --check refuse each before anything is written.
TEST(Outputs, NothingElseOfTheRunLiesInTheSite) {
  struct Case {
    const char* what;
    std::string site;  // @ for the board's Linux directory
    std::vector<std::string> args;
    std::vector<std::string> config;  // lines that differ from the board's
    const char* named;
    std::string cwd = "@";  // where the run is started
  };
  const Case cases[] = {
      {"the web page in it", "@/www", {"--html=@/www/index.html"}, {}, "(the web page) lies in"},
      {"the UTF-8 copy below it",
       "@/www",
       {"--utf8=@/www/area/files.txt"},
       {},
       "(the UTF-8 copy) lies in"},
      {"the list in it",
       "C:\\BBS\\LISTS",
       {},
       {"", "C:\\BBS\\LISTS\\ALLFILES.TXT"},
       "(the list) lies in"},
      {"the archive in it",
       "C:\\BBS\\LISTS",
       {},
       {"", "", "", "", "", "", "C:\\BBS\\LISTS\\A.ZIP"},
       "(the archive) lies in"},
      {"the swap file in it: the working directory",
       "@/www",
       {},
       {},
       "(the swap file) lies in",
       "@/www"},
      {"the .BKP in it: the data directory", "C:\\BBS\\DATA", {}, {}, "lies in"},
      {"the board's files in it", "C:\\BBS", {}, {}, "lies in"},
      {"a download directory in it",
       "C:\\FILES",
       {},
       {"", "", "", "", "", "", "", ""},
       "(the download directory of UTILS.DIR)"},
      {"the working directory in it, nothing else",
       "@/www",
       {},
       {},
       "holds the working directory",
       "@/www/area"},
  };
  for (const Case& c : cases) {
    Board board;
    writeBoard(board);
    auto at = [&](std::string path) {
      std::size_t mark = path.find('@');
      return mark == std::string::npos ? path : path.replace(mark, 1, board.dir.path());
    };
    std::filesystem::create_directories(board.dir / "www/area");
    std::filesystem::create_directories(board.c("BBS/LISTS"));
    std::vector<std::string> config = kConfig;
    for (std::size_t i = 0; i < c.config.size(); ++i) {
      if (!c.config[i].empty()) config[i] = c.config[i];
    }
    // No archiver where only the working directory is asked about.
    if (std::string(c.named).find("working directory") != std::string::npos) {
      config[5] = config[6] = "";
    }
    board.config(config);
    std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG", "--web=" + at(c.site)};
    for (const std::string& arg : c.args) args.push_back(at(arg));
    std::map<std::string, std::string> before = fixture::treeOf(board.dir.path());
    for (bool check : {false, true}) {
      std::vector<std::string> run = args;
      if (check) run.insert(run.begin(), "--check");
      fixture::RunResult result =
          fixture::runProgram(VORN_BINARY, at(c.cwd), run, board.environment());
      std::string where = std::string(c.what) + (check ? " (check)" : "");
      EXPECT_EQ(result.code, 1) << where << "\n" << result.err;
      EXPECT_TRUE(says(result, "An output of the run is a file the run uses.")) << where;
      EXPECT_TRUE(says(result, c.named)) << where << "\n" << result.err;
      EXPECT_EQ(fixture::treeOf(board.dir.path()), before) << where;
    }
  }
}

// Each output named by a link in a directory of its own: a link of the running user's is
// followed, and the file (or the site's directory) it leads to replaced; anybody else's is
// refused with run-time error 5 whoever owns the directory, sticky or not, and what it
// leads to is left as it was.
TEST(Outputs, OnlyTheRunningUsersOwnLinksAreFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give links to another user";
  constexpr uid_t kOther = 4242;
  const char* outputs[] = {"the list", "--utf8", "--html", "--web"};
  for (const char* output : outputs) {
    for (uid_t directoryOwner : {geteuid(), kOther}) {
      for (bool sticky : {false, true}) {
        for (uid_t linkOwner : {geteuid(), kOther}) {
          Board board;
          writeBoard(board);
          std::string shared = board.dir / "shared";
          std::filesystem::create_directory(shared);
          ASSERT_EQ(chown(shared.c_str(), directoryOwner, directoryOwner), 0);
          ASSERT_EQ(chmod(shared.c_str(), sticky ? 01777 : 0755), 0);
          bool site = std::string(output) == "--web";
          std::string target = board.dir / (site ? "real-site" : "real.txt");
          if (site) {
            std::filesystem::create_directory(target);
          } else {
            fixture::writeFile(target, "what the link leads to");
          }
          std::string link = shared + "/out";
          ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
          ASSERT_EQ(lchown(link.c_str(), linkOwner, linkOwner), 0);
          std::vector<std::string> config = kConfig;
          config[5] = config[6] = config[7] = "";
          std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG"};
          if (std::string(output) == "the list") {
            config[1] = link;
          } else {
            args.push_back(std::string(output) + "=" + link);
          }
          board.config(config);
          std::map<std::string, std::string> before = fixture::treeOf(board.dir.path());
          fixture::RunResult result = board.run(args);
          std::string at = std::string(output) + ", directory of " +
                           std::to_string(directoryOwner) + (sticky ? ", sticky" : "") +
                           ", link of " + std::to_string(linkOwner);
          if (linkOwner == geteuid()) {
            EXPECT_EQ(result.code, 0) << at << "\n" << result.err;
            EXPECT_TRUE(site ? std::filesystem::exists(target + "/index.html")
                             : fixture::readFile(target) != "what the link leads to")
                << at;
            struct stat st {};
            EXPECT_TRUE(lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << at;
          } else {
            EXPECT_EQ(result.code, 5) << at << "\n" << result.err;
            EXPECT_TRUE(says(result, "a symbolic link of another user's")) << at << result.err;
            // Last night's list stands where a copy was refused.
            EXPECT_EQ(fixture::treeOf(board.dir.path()), before) << at;
          }
        }
      }
    }
  }
}

// The areas' .DIRs are not looked at one by one before the run: which file each is, is told
// by the look that opens it. Only a .DIR whose name is alike an output's is looked at first.
TEST(Outputs, AreaDirsAreComparedWhenOpened) {
  for (bool alike : {false, true}) {
    Board board;
    writeBoard(board);
    std::vector<std::string> config = kConfig;
    if (alike) config[1] = "C:\\BBS\\DATA\\utils.dir";
    board.config(config);
    fixture::FaultyFiles files;
    fixture::RunResult result = board.runInProcess(files, {"/CC:\\BBS\\VORN.CFG"});
    auto asked = [&](const std::string& request) {
      return std::count(files.requests().begin(), files.requests().end(), request);
    };
    EXPECT_EQ(asked("place C:\\BBS\\DATA\\UTILS.DIR"), 1);
    EXPECT_EQ(asked("identity C:\\BBS\\DATA\\UTILS.DIR"), alike ? 1 : 0);
    EXPECT_EQ(result.code, alike ? 1 : 0) << result.err;
    EXPECT_EQ(says(result, "(the list) is the same file as"), alike);
  }
}

// Which file each output is, is looked at only once the run holds the locks of the outputs'
// directories: a second run that is replacing them meanwhile could make two names look like
// one file.
TEST(Outputs, OutputsAreComparedUnderTheirLocks) {
  Board board;
  writeBoard(board);
  fixture::FaultyFiles files;
  ASSERT_EQ(
      board.runInProcess(files, {"/CC:\\BBS\\VORN.CFG", "--utf8=" + board.dir / "list.utf8"}).code,
      0);
  const std::vector<std::string>& asked = files.requests();
  auto first = [&](const std::string& kind) {
    return std::find_if(asked.begin(), asked.end(),
                        [&](const std::string& r) { return r.starts_with(kind); }) -
           asked.begin();
  };
  ASSERT_LT(first("lock directory"), static_cast<long>(asked.size()));
  EXPECT_LT(first("lock directory"), first("identity ")) << "an output looked at unlocked";
  EXPECT_LT(first("lock directory"), first("place ")) << "a .DIR's place looked at unlocked";
}

// The site's directory is opened before its first file is written, and its file system
// synced through that: the sync then tells of every page that failed to reach the disk, for
// the file system keeps such a failure for the files open when it came.
TEST(Outputs, TheSitesSyncAnswersForEveryPage) {
  Board board;
  writeBoard(board);
  fixture::FaultyFiles files;
  ASSERT_EQ(board.runInProcess(files, {"/CC:\\BBS\\VORN.CFG", "--web=" + board.dir / "www"}).code,
            0);
  const std::vector<std::string>& asked = files.requests();
  std::string site;
  long made = -1, opened = -1, firstPage = -1, lastPage = -1, synced = -1;
  for (long i = 0; i < static_cast<long>(asked.size()); ++i) {
    const std::string& request = asked[static_cast<std::size_t>(i)];
    if (made < 0 && request.starts_with("make directory ")) {
      made = i;
      site = request.substr(sizeof "make directory");
    } else if (made >= 0 && opened < 0 && request == "open directory " + site) {
      opened = i;
    } else if (made >= 0 && request.starts_with("create new " + site + "/")) {
      if (firstPage < 0) firstPage = i;
      lastPage = i;
    } else if (synced < 0 && request.starts_with("sync file system")) {
      synced = i;
    }
  }
  ASSERT_GE(made, 0);
  EXPECT_EQ(opened, made + 1);
  EXPECT_GT(firstPage, opened);
  EXPECT_GT(synced, lastPage);
}

// Yesterday's site is removed only once the list, the last output, is in place: the removal
// takes as long as the old site has files, and a run killed during it has put every output
// in place already.
TEST(Outputs, YesterdaysSiteGoesAfterTheLastOutputIsInPlace) {
  Board board;
  writeBoard(board);
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "", "", ""});
  std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG", "--web=" + board.dir / "www",
                                "--utf8=" + board.dir / "list.utf8"};
  ASSERT_EQ(board.run(args).code, 0);
  fixture::FaultyFiles files;
  ASSERT_EQ(board.runInProcess(files, args).code, 0);
  const std::vector<std::string>& asked = files.requests();
  long exchanged = -1, listRenamed = -1, removed = -1;
  for (long i = 0; i < static_cast<long>(asked.size()); ++i) {
    const std::string& request = asked[static_cast<std::size_t>(i)];
    if (request.starts_with("exchange ")) exchanged = i;
    if (request.starts_with("rename ") && request.ends_with("/ALLFILES.TXT")) listRenamed = i;
    if (exchanged >= 0 && request.starts_with("remove tree ")) removed = i;
  }
  ASSERT_GE(exchanged, 0);
  EXPECT_GT(listRenamed, exchanged);
  EXPECT_GT(removed, listRenamed);
  EXPECT_EQ(fixture::leftoversIn(board.dir.path()), std::vector<std::string>{});
}

// The least limit on the address space, in kilobytes, under which vorn starts at all.
int leastAddressSpace(const Board& board) {
  int least = 2000;
  while (
      least < 64000 &&
      fixture::runProgram(
          "/bin/sh", board.dir.path(),
          {"-c", "ulimit -v " + std::to_string(least) + " && exec \"$0\" --version", VORN_BINARY},
          {})
              .code != 0) {
    least += 250;
  }
  return least;
}

// Memory that runs out: whatever allocation fails, the run ends as DOS's "insufficient
// memory" through the normal clean-up, its temporaries gone, the old list kept and the
// terminal as it was found. The limits are tried upwards from the least the program starts
// with until a run has enough.
TEST(Outputs, OutOfMemoryIsRuntimeError8) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves its shadow memory beyond any such limit";
#endif
  Board board;
  writeBoard(board);
  std::vector<fixture::FileEntry> files;
  for (int i = 0; i < 3000; ++i) {
    files.push_back({paddedName("F" + std::to_string(i) + ".ZIP"), "A file of the board", 0, 0,
                     2048, "U", "03/01/97", fixture::dayOf(1997, 3, 1), -1});
  }
  board.dirFile("UTILS.DIR", files);
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "", "", ""});
  auto limited = [&](int kilobytes) {
    return std::vector<std::string>{
        "-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"", VORN_BINARY,
        "/CC:\\BBS\\VORN.CFG", "--html=" + board.dir / "list.html"};
  };
  int least = leastAddressSpace(board);
  int outOfMemory = 0;
  for (int kilobytes = least; kilobytes < least + 32000; kilobytes += 250) {
    fixture::TerminalRun run = fixture::runOnTerminal("/bin/sh", board.dir.path(),
                                                      limited(kilobytes), board.environment());
    std::string at = "ulimit -v " + std::to_string(kilobytes);
    if (run.code == 0) break;
    ++outOfMemory;
    EXPECT_EQ(run.code, 8) << at << "\n" << run.output;
    EXPECT_TRUE(run.shows("Runtime error 8.")) << at;
    EXPECT_TRUE(run.modesRestored) << at;
    EXPECT_TRUE(run.penReset) << at;
    EXPECT_EQ(board.list(), "last night's list") << at;
    EXPECT_EQ(fixture::leftoversIn(board.c("BBS")), std::vector<std::string>{}) << at;
    EXPECT_EQ(fixture::leftoversIn(board.dir.path()), std::vector<std::string>{}) << at;
  }
  EXPECT_GT(outOfMemory, 0) << "no limit was tight enough, from " << least;
}

// The list's other forms are written on threads of their own where threads can be had. Under
// a limit on the address space that leaves room for none, or only some, of their stacks, each
// form is written on the run's own thread instead: the run ends as it would with room, with
// the same outputs, or with runtime error 8 and last night's.
TEST(Outputs, WithoutRoomForThreadsTheOutputsAreTheSame) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves its shadow memory beyond any such limit";
#endif
  Board board;
  writeBoard(board);
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "", "", ""});
  std::vector<std::string> outputs{"--web=" + board.dir / "www",
                                   "--utf8=" + board.dir / "list.utf8",
                                   "--html=" + board.dir / "list.html"};
  std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG"};
  args.insert(args.end(), outputs.begin(), outputs.end());
  auto written = [&] {
    auto tree = fixture::treeOf(board.dir / "www");
    tree["list"] = board.list();
    tree["utf8"] = fixture::readFile(board.dir / "list.utf8");
    tree["html"] = fixture::readFile(board.dir / "list.html");
    return tree;
  };
  ASSERT_EQ(board.run(args).code, 0);
  auto withRoom = written();
  std::vector<std::string> limited{"-c", "", VORN_BINARY};
  limited.insert(limited.end(), args.begin(), args.end());
  int ran = 0;
  int least = leastAddressSpace(board);
  for (int kilobytes = least; kilobytes <= least + 40000; kilobytes += 2000) {
    limited[1] = "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"";
    fixture::RunResult result =
        fixture::runProgram("/bin/sh", board.dir.path(), limited, board.environment());
    std::string at = "ulimit -v " + std::to_string(kilobytes);
    if (result.code == 0) {
      ++ran;
      EXPECT_EQ(written(), withRoom) << at;
    } else {
      EXPECT_EQ(result.code, 8) << at << "\n" << result.err;
    }
    EXPECT_EQ(fixture::leftoversIn(board.dir.path()), std::vector<std::string>{}) << at;
  }
  EXPECT_GT(ran, 0);
}

// Two runs at once, one with /U and one without, writing the same list, copy and page (and
// packing the same archive): whichever came last, the three are one run's.
TEST(Outputs, RunsAtOnceTakeTurns) {
  Board board;
  writeBoard(board);
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "zip -q -j",
                "C:\\BBS\\ALLFILES.ZIP", ""});
  std::vector<fixture::FileEntry> files;
  for (int i = 0; i < 2000; ++i) {
    files.push_back({paddedName("F" + std::to_string(i) + ".ZIP"), "A file", 0, 0, 2048,
                     "Uploader" + std::to_string(i), "03/01/97", fixture::dayOf(1997, 3, 1), -1});
  }
  board.dirFile("UTILS.DIR", files);
  std::vector<std::string> common{"/CC:\\BBS\\VORN.CFG", "--utf8=" + board.dir / "list.txt",
                                  "--html=" + board.dir / "list.html"};
  for (int pair = 0; pair < 20; ++pair) {
    std::vector<std::string> withUploader = common;
    withUploader.push_back("/U");
    fixture::RunResult first, second;
    std::thread other([&] { first = board.run(withUploader); });
    second = board.run(common);
    other.join();
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    ASSERT_EQ(second.code, 0) << second.out << second.err;
    bool uploaders = board.list().find("Uploader7") != std::string::npos;
    EXPECT_EQ(fixture::readFile(board.dir / "list.txt").find("Uploader7") != std::string::npos,
              uploaders)
        << pair;
    EXPECT_EQ(fixture::readFile(board.dir / "list.html").find("Uploader7") != std::string::npos,
              uploaders)
        << pair;
  }
}

// A run that finds another one's lock on its outputs' directory waits, says so after a
// second, and goes on once the other is done; under --quiet it gives up after a while
// with a message, changing nothing.
TEST(Outputs, ARunWaitsForAnotherWritingTheSameFiles) {
  for (bool quiet : {false, true}) {
    Board board;
    writeBoard(board);
    board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "", "", ""});
    std::map<std::string, std::string> before = fixture::treeOf(board.dir.path());
    if (quiet) {
      // The other run never lets go: on the disk's clock, the run gives up after 10 s.
      fixture::FaultyFiles files;
      files.holdDirectoryLocks(-1);
      fixture::RunResult result = board.runInProcess(files, {"/CC:\\BBS\\VORN.CFG", "--quiet"});
      EXPECT_EQ(result.code, 1);
      EXPECT_TRUE(says(result, "Another run is writing its files into the same directory."))
          << result.err;
      EXPECT_EQ(files.waited(), std::chrono::seconds(10));
      EXPECT_EQ(fixture::treeOf(board.dir.path()), before);
    } else {
      // A real run holds the lock, and lets go once this one says it waits.
      int held = open(board.c("BBS").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_EQ(flock(held, LOCK_EX), 0);
      fixture::TerminalOptions options;
      std::string waiting = "Waiting for another run writing into " + board.c("BBS") + " ...";
      options.onOutput = [&](const fixture::TerminalRun& screen,
                             const std::function<void(std::string)>&) {
        if (held >= 0 && screen.shows(waiting.substr(0, 60))) {
          close(held);
          held = -1;
        }
      };
      fixture::TerminalRun run = board.runOnTerminal({"/CC:\\BBS\\VORN.CFG"}, options);
      if (held >= 0) close(held);
      EXPECT_EQ(run.code, 0) << run.output;
      EXPECT_EQ(held, -1) << "the run never said it waited";
      EXPECT_NE(board.list(), "last night's list");
    }
  }
}

volatile std::sig_atomic_t delivered = 0;

// A signal that comes while the outputs are put in place, at any step, is delivered only
// once all of them are: the run then ends by it with every output new.
TEST(Outputs, ASignalWaitsUntilEveryOutputIsInPlace) {
  platform::DiskFiles files;
  struct sigaction noting {
  }, kept{};
  noting.sa_handler = [](int) { delivered = 1; };
  sigemptyset(&noting.sa_mask);
  ASSERT_EQ(sigaction(SIGTERM, &noting, &kept), 0);
  for (std::size_t at = 0; at < 3; ++at) {
    delivered = 0;
    std::vector<bool> deliveredBefore;
    std::vector<run::FinishedOutput> outputs;
    for (std::size_t i = 0; i < 3; ++i) {
      outputs.push_back({"output", "OUT" + std::to_string(i), [&, i] {
                           if (i == at) raise(SIGTERM);
                           deliveredBefore.push_back(delivered != 0);
                           return 0;
                         }});
    }
    EXPECT_EQ(run::installOutputs(files, outputs),
              (std::vector<std::string>{"OUT0", "OUT1", "OUT2"}));
    EXPECT_EQ(deliveredBefore, (std::vector<bool>{false, false, false})) << "signal at " << at;
    EXPECT_EQ(delivered, 1) << "signal at " << at;
  }
  sigaction(SIGTERM, &kept, nullptr);
}

}  // namespace
