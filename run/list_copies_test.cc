// The other forms of the list, --utf8=FILE and --html=FILE, written by whole runs: the UTF-8
// copy against the list itself, the page read back by a real browser (Debian's chromium,
// headless) and an HTML checker, where they are installed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console/glyphs.h"
#include "tools/browser.h"
#include "tools/temp_dir.h"
#include "tools/test_board.h"

namespace {

using fixture::Board;
using fixture::paddedName;

// The list decoded a line at a time through the code page's table, each CR LF one LF: what
// the copy, converted piece by piece as the list is written, must be. The table is the
// program's own; console/console_test.cc holds samples of it to the code page's glyphs.
std::string decodedList(const std::string& list) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t end; (end = list.find("\r\n", at)) != std::string::npos; at = end + 2) {
    out += console::toUtf8(std::string_view(list).substr(at, end - at)) + "\n";
  }
  return out + console::toUtf8(std::string_view(list).substr(at));
}

// Uploaders write descriptions: these try to become markup, an attribute and a script.
const char* const kHostile[] = {"<script>document.title='pwned'</script>",
                                "<img src=x onerror=\"document.title='pwned'\">",
                                "</table> &amp; |12red |15white"};

void writeWebBoard(Board& board) {
  board.host({"C:\\BBS\\DATA\\",
              "The |14Lighthouse",
              "555-0142",
              "Morgan Quill",
              {{1, 234, 56, 0}, {21, 4, 100, 7}}});
  board.areas({{"Sysop |11Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0},
               {"Games", "GAMES", "C:\\FILES\\GAMES\\", 1, 0, 0},
               {"Empty", "EMPTY", "C:\\FILES\\EMPTY\\", 0, 0, 0}});
  const std::uint16_t today = fixture::dayOf(1997, 3, 7);
  std::vector<fixture::FileEntry> utils;
  for (int i = 0; i < 3; ++i) {
    utils.push_back({paddedName("HOSTILE" + std::to_string(i) + ".ZIP"), kHostile[i], 5, 9, 2048,
                     "Ada \"<b>\" Wren", "03/01/97", static_cast<std::uint16_t>(today - 6),
                     i == 0 ? 0 : -1});
  }
  utils.push_back({paddedName("TOOLS.ZIP"), "|14Disk |15and file tools", 0, 1, 1536, "Sam",
                   "01/01/97", fixture::dayOf(1997, 1, 1), 1});
  board.dirFile("UTILS.DIR", utils);
  board.dirFile("GAMES.DIR", {{paddedName("LABYRNTH.ZIP"), "Door game", 0, 77, 310000, "Sam",
                               "03/01/97", static_cast<std::uint16_t>(today - 6), -1}});
  board.dirFile("EMPTY.DIR", {});
  board.extended({{"<i>extended</i> line", "|09blue line"}, {"tools line"}});
  board.file("FILES/UTILS/tools.zip", 1536);
  board.file("FILES/GAMES/labyrnth.zip", 310000);
}

std::vector<std::string> withCopies(const Board& board, std::vector<std::string> args) {
  args.insert(args.begin(), {"/CC:\\BBS\\VORN.CFG", "--utf8=" + board.dir / "list.utf8.txt",
                             "--html=" + board.dir / "list.html"});
  return args;
}

TEST(ListCopies, TheUtf8CopyIsTheListDecoded) {
  for (const std::vector<std::string>& switches :
       {std::vector<std::string>{}, {"/U", "/P", "/N", "/*30"}, {"/*!30", "/H2"}, {"/5", "/H3"}}) {
    Board board;
    writeWebBoard(board);
    fixture::writeFile(board.c("BBS/HEADER.TXT"), std::string("Welcome\tto \x01 the board\r\n"));
    board.config(
        {"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "C:\\BBS\\HEADER.TXT", "", "C:\\BBS\\AREAS.DAT"});
    fixture::RunResult result = board.run(withCopies(board, switches));
    ASSERT_EQ(result.code, 0) << result.out << result.err;
    EXPECT_TRUE(fixture::readFile(board.dir / "list.utf8.txt") == decodedList(board.list()))
        << testing::PrintToString(switches);
    EXPECT_EQ(fixture::leftoversIn(board.dir.path()), std::vector<std::string>{});
  }
  // The sample board shipped in the repository, too.
  fixture::TempDir dir;
  fixture::writeSampleBoard(dir.path());
  fixture::RunResult result =
      fixture::runProgram(VORN_BINARY, dir.path(), {"/CC:\\BBS\\VORN.CFG", "/U", "--utf8=copy.txt"},
                          {"VORN_DRIVE_C=" + dir / "c", fixture::k7March1997});
  ASSERT_EQ(result.code, 0) << result.out << result.err;
  EXPECT_TRUE(fixture::readFile(dir / "copy.txt") ==
              decodedList(fixture::readFile(dir / "ALLFILES.TXT")));
}

// A run that ends early leaves the page and the copy of the night before, and nothing
// half-written beside them.
TEST(ListCopies, AnEarlyEndKeepsTheOldCopies) {
  Board board;
  writeWebBoard(board);
  fixture::writeFile(board.dir / "list.html", std::string("last night's page"));
  fixture::writeFile(board.dir / "list.utf8.txt", std::string("last night's copy"));
  std::filesystem::remove(board.c("BBS/DATA/GAMES.DIR"));  // fatal in the second area
  fixture::RunResult result = board.run(withCopies(board, {}));
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(fixture::readFile(board.dir / "list.html"), "last night's page");
  EXPECT_EQ(fixture::readFile(board.dir / "list.utf8.txt"), "last night's copy");
  EXPECT_EQ(fixture::leftoversIn(board.dir.path()), std::vector<std::string>{});

  // --check looks at their paths as at the list's.
  result = board.run({"--check", "/CC:\\BBS\\VORN.CFG", "--html=" + board.dir / "no/page.html"});
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("vorn: The web page cannot be written."), std::string::npos)
      << result.err;
}

// The page asks for nothing from anywhere: no resource, no link but to its own sections.
TEST(ListCopies, ThePageIsSelfContained) {
  Board board;
  writeWebBoard(board);
  ASSERT_EQ(board.run(withCopies(board, {"/U", "/P", "/N"})).code, 0);
  std::string page = fixture::readFile(board.dir / "list.html");
  // Host text is escaped, so every "<" that remains opens one of the page's own tags.
  std::regex tag("<[^>]+>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), tag); it != std::sregex_iterator();
       ++it) {
    std::string markup = (*it)[0].str();
    for (const char* reference : {" src=", " srcset=", " action=", "http", "<link", "<iframe",
                                  "<img", "<object", "<embed"}) {
      EXPECT_EQ(markup.find(reference), std::string::npos) << markup;
    }
  }
  std::string style =
      page.substr(page.find("<style>"), page.find("</style>") - page.find("<style>"));
  EXPECT_EQ(style.find("url("), std::string::npos);
  EXPECT_EQ(style.find("@import"), std::string::npos);
  std::regex href("href=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), href); it != std::sregex_iterator();
       ++it) {
    EXPECT_EQ((*it)[1].str().rfind("#area-", 0), 0u) << (*it)[1].str();
  }
  if (std::system("command -v tidy >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "tidy is not installed: the page's markup was not checked";
  }
  // tidy exits with 2 on errors, 1 on warnings only. Colour codes side by side and a board
  // whose name is nothing but a colour code once made empty elements.
  board.host({"C:\\BBS\\DATA\\", "|14", "555-0142", "Morgan Quill", {}});
  board.dirFile("GAMES.DIR", {{paddedName("LABYRNTH.ZIP"), "|12|14|15Door |04|05game|07", 0, 77,
                               310000, "Sam", "03/01/97", 1, -1}});
  ASSERT_EQ(board.run(withCopies(board, {})).code, 0);
  page = fixture::readFile(board.dir / "list.html");
  EXPECT_NE(page.find("<h1>File list</h1>"), std::string::npos);
  int status = std::system(
      ("tidy -e -q " + board.dir / "list.html" + " 2>" + board.dir / "tidy.txt").c_str());
  std::string said = fixture::readFile(board.dir / "tidy.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << said;
  EXPECT_EQ(said.find("empty <span>"), std::string::npos) << said;
  EXPECT_EQ(said.find("empty <h1>"), std::string::npos) << said;
}

// The page in a real browser: one row per listed file, the hostile descriptions shown as
// the text they are and nothing of them run, the search box filtering the rows.
TEST(ListCopies, ThePageInARealBrowser) {
  if (!fixture::haveChromium()) {
    GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs it)";
  }
  Board board;
  writeWebBoard(board);
  ASSERT_EQ(board.run(withCopies(board, {"/U", "/P", "/N", "/*30"})).code, 0);
  // A page of the test's own holds the list's page and drives it as a user would.
  fixture::writeFile(board.dir / "probe.html", std::string(R"(<!DOCTYPE html>
<html><body><iframe id="page" src="list.html"></iframe><script>
document.getElementById('page').onload = function () {
  var d = this.contentDocument, b = document.body;
  var rows = Array.prototype.slice.call(d.querySelectorAll('main tbody tr'));
  b.setAttribute('data-rows', rows.length);
  b.setAttribute('data-title', d.title);
  b.setAttribute('data-scripts', d.querySelectorAll('script').length);
  b.setAttribute('data-images', d.querySelectorAll('img, b, i').length);
  b.setAttribute('data-search', d.getElementById('search').hidden ? 'hidden' : 'shown');
  var texts = rows.map(function (r) { return r.cells[3].textContent; });
  b.setAttribute('data-hostile', texts.slice(0, 3).join('|').replace(/"/g, "'"));
  // The extended lines each on a line of their own below the description, in its cell.
  var cell = rows[0].cells[3], lines = cell.querySelectorAll('.x');
  b.setAttribute('data-lines', rows[0].cells.length + ' ' + lines.length + ' ' +
                 (lines[0].getBoundingClientRect().top > cell.getBoundingClientRect().top + 5) +
                 ' ' + (lines[1].getBoundingClientRect().top > lines[0].getBoundingClientRect().top));
  b.setAttribute('data-totals', d.querySelector('footer .totals').textContent);
  b.setAttribute('data-first', d.querySelector('body > *').tagName + ' ' +
                 d.querySelector('nav').getBoundingClientRect().top + ' ' +
                 d.querySelector('main').getBoundingClientRect().top);
  var field = d.getElementById('filter');
  field.value = 'LABYR';
  field.dispatchEvent(new Event('input'));
  setTimeout(function () {
    b.setAttribute('data-shown', rows.filter(function (r) { return !r.hidden; }).length);
    b.setAttribute('data-sections', d.querySelectorAll('main section:not([hidden])').length);
    b.setAttribute('data-found', d.getElementById('found').textContent);
    field.value = 'zzzz';
    field.dispatchEvent(new Event('input'));
    setTimeout(function () {
      b.setAttribute('data-none', d.getElementById('found').textContent);
      b.setAttribute('data-done', 'yes');
    }, 500);
  }, 500);
};
</script></body></html>
)"));
  std::string body = fixture::dumpDom(board.dir / "probe.html", 5000);
  ASSERT_EQ(fixture::domAttribute(body, "data-done"), "yes") << body;
  EXPECT_EQ(fixture::domAttribute(body, "data-rows"), "5");  // as many as the list has files
  EXPECT_EQ(fixture::domAttribute(body, "data-title"), "Files of The Lighthouse");
  EXPECT_EQ(fixture::domAttribute(body, "data-scripts"), "1");  // the page's own, no other
  EXPECT_EQ(fixture::domAttribute(body, "data-images"), "0");
  EXPECT_EQ(fixture::domAttribute(body, "data-search"), "shown");
  EXPECT_EQ(fixture::domAttribute(body, "data-lines"), "7 2 true true");
  EXPECT_EQ(fixture::domAttribute(body, "data-hostile"),
            "&lt;script&gt;document.title='pwned'&lt;/script&gt;&lt;i&gt;extended&lt;/i&gt; "
            "lineblue line|&lt;img src=x onerror='document.title='pwned''&gt;|&lt;/table&gt; "
            "&amp;amp; red white");
  std::string list = board.list();
  std::size_t totals = list.find("Total Files : ");
  EXPECT_EQ(fixture::domAttribute(body, "data-totals"),
            list.substr(totals, list.find(" megs.", totals) + 6 - totals));
  EXPECT_EQ(fixture::domAttribute(body, "data-shown"), "1");
  // The areas with no match are hidden, the count said; the contents, written last, show
  // above the areas.
  EXPECT_EQ(fixture::domAttribute(body, "data-sections"), "1");
  EXPECT_EQ(fixture::domAttribute(body, "data-found"), "1 match");
  EXPECT_EQ(fixture::domAttribute(body, "data-none"), "no match");
  std::string first = fixture::domAttribute(body, "data-first");
  double nav = std::stod(first.substr(first.find(' ') + 1));
  double main = std::stod(first.substr(first.rfind(' ') + 1));
  EXPECT_LT(nav, main) << first;

  // Screenshots at a desktop's and a phone's width, kept for the people who look at CI.
  std::string kept = std::string(VORN_BINARY_DIR) + "/artifacts";
  std::filesystem::create_directories(kept);
  for (const auto& [name, size] :
       {std::pair<std::string, std::string>{"desktop", "1280,900"}, {"phone", "390,844"}}) {
    std::string shot = fixture::chromiumCommand() + " --hide-scrollbars --window-size=" + size +
                       " --screenshot=" + kept + "/web-page-" + name + ".png file://" +
                       board.dir / "list.html" + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(shot.c_str()), 0) << name;
  }
}

// A copy can go to standard output ("-"), a device or a FIFO, written straight through; not
// to standard output when the list has it, and never to a directory.
TEST(ListCopies, StandardStreamsAsOutputs) {
  Board board;
  writeWebBoard(board);
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT"});
  fixture::RunResult result = board.runWithConfig({"--utf8=-"});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, decodedList(board.list()));  // the console's lines went elsewhere
  result = board.runWithConfig({"--html=/dev/stdout", "--quiet"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_TRUE(result.out.ends_with("</html>\n"));
  result = board.runWithConfig({"--utf8=/dev/null", "--quiet"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(board.run({"--check", "/CC:\\BBS\\VORN.CFG", "--utf8=/dev/null"}).code, 0);

  std::string fifo = board.dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = fixture::readFile(fifo); });
  result = board.runWithConfig({"--utf8=" + fifo});
  reader.join();
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(read, decodedList(board.list()));

  std::filesystem::create_directory(board.dir / "adir");
  result = board.runWithConfig({"--html=" + board.dir / "adir"});
  EXPECT_EQ(result.code, 5);
  EXPECT_NE(result.err.find("Is a directory"), std::string::npos) << result.err;

  board.config({"C:\\BBS", "", "", "", "C:\\BBS\\AREAS.DAT"});
  result = board.runWithConfig({"--utf8=-"});
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("the UTF-8 copy and the list would both go to standard output"),
            std::string::npos)
      << result.err;
}

}  // namespace
