// --web=DIR written by whole runs: the site's pages against the list, its paging, new files,
// feed and search index, its download links, its replacement as a whole, and the site read
// back by a real browser (Debian's chromium, headless), where it is installed.
#include "listing/web_site.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tools/browser.h"
#include "tools/temp_dir.h"
#include "tools/test_board.h"

namespace {

using fixture::Board;
using fixture::paddedName;

const char* const kHostile[] = {"</script><script>document.title='pwned'</script>",
                                "<!-- ]]> \"quoted\" 'single' &amp; |12red",
                                "line\rbreak \x1b[1m \xFF end"};

void writeSiteBoard(Board& board, int bigArea = 0) {
  board.host({"C:\\BBS\\DATA\\", "The |14Lighthouse", "555-0142", "Morgan Quill", {}});
  board.areas({{"Sysop |11Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0},
               {"Games", "GAMES", "C:\\FILES\\GAMES\\", 1, 0, 0},
               {"Empty", "EMPTY", "C:\\FILES\\EMPTY\\", 0, 0, 0}});
  const std::uint16_t today = fixture::dayOf(1997, 3, 7);
  std::vector<fixture::FileEntry> utils;
  for (int i = 0; i < 3; ++i) {
    utils.push_back({paddedName("HOSTILE" + std::to_string(i) + ".ZIP"), kHostile[i], 5, 9, 2048,
                     "Ada", "03/0" + std::to_string(i + 1) + "/97",
                     static_cast<std::uint16_t>(today - 6 + i), -1});
  }
  utils.push_back({paddedName("TOOLS.ZIP"), "|14Disk |15and file tools", 0, 1, 1536, "Sam",
                   "01/01/97", fixture::dayOf(1997, 1, 1), -1});
  board.dirFile("UTILS.DIR", utils);
  std::vector<fixture::FileEntry> games{{paddedName("LABYRNTH.ZIP"), "Door game", 0, 77, 310000,
                                         "Sam", "03/06/97", static_cast<std::uint16_t>(today - 1),
                                         -1}};
  for (int i = 0; i < bigArea; ++i) {
    games.push_back({paddedName("G" + std::to_string(i) + ".ZIP"),
                     "Game number " + std::to_string(i), 0, 0, 4096, "Sam", "01/01/96",
                     fixture::dayOf(1996, 1, 1), -1});
  }
  board.dirFile("GAMES.DIR", games);
  board.dirFile("EMPTY.DIR", {});
  board.file("FILES/UTILS/tools.zip", 1536);
  board.file("FILES/GAMES/labyrnth.zip", 310000);
}

std::string site(const Board& board, const std::string& name) {
  return fixture::readFile(board.dir / ("www/" + name));
}

// The names of a page's rows, in order.
std::vector<std::string> rowNames(const std::string& page) {
  std::vector<std::string> names;
  std::regex row("<tr data-d=[0-9]+><td>(?:<a [^>]*>)?([^<]+)");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator();
       ++it) {
    names.push_back((*it)[1].str());
  }
  return names;
}

std::vector<std::string> siteFiles(const Board& board) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(board.dir / "www")) {
    names.push_back(entry.path().string().substr((board.dir / "www/").size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WebSite, DownloadUrlsArePercentEncoded) {
  struct Case {
    const char* pattern;
    const char* dir;
    const char* file;
    const char* url;
  };
  const Case cases[] = {
      {"/files/{dir}/{file}", "UTILS", "TOOLS.ZIP", "/files/UTILS/TOOLS.ZIP"},
      {"https://example.org/get?a={area}&f={file}", "UTILS", "A&B %.ZIP",
       "https://example.org/get?a=7&f=A%26B%20%25.ZIP"},
      {"{file}{file}", "X", "\"<'>#?/", "%22%3C%27%3E%23%3F%2F%22%3C%27%3E%23%3F%2F"},
      {"{dir", "X", "Y", "{dir"},
      {"{area}{dir}", "", "Y", "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listing::downloadUrl(c.pattern, 7, c.dir, c.file), c.url) << c.pattern;
  }
}

// One run writes the site beside the list: a page per area whose rows are the list's files
// in its order, the new files newest first, a feed a feed reader parses, a search index
// holding every file, and links to the downloads.
TEST(WebSite, TheSiteHoldsTheList) {
  Board board;
  writeSiteBoard(board);
  fixture::RunResult result = board.runWithConfig(
      {"/U", "/N", "/*10", "--web=" + board.dir / "www", "--download-url=/dl/{dir}/{file}"});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(siteFiles(board),
            (std::vector<std::string>{".vorn-site", "area", "area/0001.html", "area/0002.html",
                                      "area/0003.html", "feed.xml", "index.html", "new.html",
                                      "search", "search/0001.js", "search/0002.js",
                                      "search/0003.js", "search/index.js", "site.css", "site.js"}));
  EXPECT_EQ(
      rowNames(site(board, "area/0001.html")),
      (std::vector<std::string>{"HOSTILE0.ZIP", "HOSTILE1.ZIP", "HOSTILE2.ZIP", "TOOLS.ZIP"}));
  EXPECT_EQ(rowNames(site(board, "area/0002.html")), std::vector<std::string>{"LABYRNTH.ZIP"});
  EXPECT_EQ(rowNames(site(board, "area/0003.html")), std::vector<std::string>{});
  EXPECT_NE(site(board, "area/0001.html").find("<a href=\"/dl/UTILS/TOOLS.ZIP\">TOOLS.ZIP</a>"),
            std::string::npos);
  // Newest first; TOOLS.ZIP is older than ten days.
  EXPECT_EQ(
      rowNames(site(board, "new.html")),
      (std::vector<std::string>{"LABYRNTH.ZIP", "HOSTILE2.ZIP", "HOSTILE1.ZIP", "HOSTILE0.ZIP"}));
  std::string index = site(board, "index.html");
  EXPECT_NE(index.find("<h1>The <span class=c14>Lighthouse</span></h1>"), std::string::npos);
  EXPECT_NE(index.find("Files uploaded within the last 10 days are denoted with a *"),
            std::string::npos);
  EXPECT_NE(index.find("Total Files : 5 files in 3 file areas"), std::string::npos);
  std::string shard = site(board, "search/0001.js");
  EXPECT_NE(shard.find("[\"TOOLS.ZIP\",\"Disk and file tools\"]"), std::string::npos) << shard;
  // Host text in the pages and the index is text, never markup or the end of a script.
  for (const char* name : {"area/0001.html", "new.html", "search/0001.js", "feed.xml"}) {
    std::string text = site(board, name);
    EXPECT_EQ(text.find("<script>document"), std::string::npos) << name;
    EXPECT_EQ(text.find("<!--"), std::string::npos) << name;
    EXPECT_EQ(text.find("]]>"), std::string::npos) << name;
  }
  EXPECT_EQ(shard.find("</script"), std::string::npos);
  if (std::system("/usr/bin/python3 -c 'import feedparser' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-feedparser is not installed: the feed was not parsed";
  }
  std::string probe =
      "/usr/bin/python3 -c 'import feedparser,sys; f=feedparser.parse(sys.argv[1]); "
      "print(f.bozo, len(f.entries), f.entries[0].title, f.entries[0].id, f.feed.updated)' " +
      board.dir / "www/feed.xml" + " >" + board.dir / "feed.txt";
  ASSERT_EQ(std::system(probe.c_str()), 0);
  EXPECT_EQ(fixture::readFile(board.dir / "feed.txt"),
            "False 4 LABYRNTH.ZIP urn:vorn:file:The%20Lighthouse:2:LABYRNTH.ZIP:4447 "
            "1997-03-07T00:00:00Z\n");
}

// An area of more files than a page holds is split into pages with links between them;
// the search index has a part per page.
TEST(WebSite, ALargeAreaIsSplitIntoPages) {
  Board board;
  writeSiteBoard(board, 4500);
  ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "www"}).code, 0);
  std::vector<std::string> all;
  for (const char* page : {"area/0002.html", "area/0002-2.html", "area/0002-3.html"}) {
    std::vector<std::string> names = rowNames(site(board, page));
    all.insert(all.end(), names.begin(), names.end());
    EXPECT_LE(names.size(), listing::kRowsPerPage) << page;
  }
  ASSERT_EQ(all.size(), 4501u);
  EXPECT_EQ(all.front(), "LABYRNTH.ZIP");
  EXPECT_EQ(all.back(), "G4499.ZIP");
  std::string middle = site(board, "area/0002-2.html");
  EXPECT_NE(middle.find("<a rel=\"prev\" href=\"0002.html\">"), std::string::npos);
  EXPECT_NE(middle.find("<a rel=\"next\" href=\"0002-3.html\">"), std::string::npos);
  EXPECT_EQ(middle.find("Directory Totals"), std::string::npos);
  EXPECT_NE(site(board, "area/0002-3.html").find("Directory Totals : 4,501 files"),
            std::string::npos);
  EXPECT_NE(site(board, "search/index.js").find("[2,1],[2,2],[2,3],[3,1]"), std::string::npos);
}

// The site replaces yesterday's whole, and only a site of vorn's own: a directory holding
// other files is never replaced. A run that ends early, or is killed, leaves the old site.
TEST(WebSite, TheSiteIsReplacedWhole) {
  Board board;
  writeSiteBoard(board);
  std::vector<std::string> args{"--web=" + board.dir / "www"};
  ASSERT_EQ(board.runWithConfig(args).code, 0);
  board.areas({{"Games", "GAMES", "C:\\FILES\\GAMES\\", 1, 0, 0}});
  ASSERT_EQ(board.runWithConfig(args).code, 0);
  EXPECT_FALSE(std::filesystem::exists(board.dir / "www/area/0002.html"));
  EXPECT_EQ(rowNames(site(board, "area/0001.html")), std::vector<std::string>{"LABYRNTH.ZIP"});
  EXPECT_EQ(fixture::leftoversIn(board.dir.path()), std::vector<std::string>{});

  std::filesystem::remove(board.c("BBS/DATA/GAMES.DIR"));  // fatal in the first area
  std::string index = site(board, "index.html");
  EXPECT_EQ(board.runWithConfig(args).code, 1);
  EXPECT_EQ(site(board, "index.html"), index);
  EXPECT_EQ(fixture::leftoversIn(board.dir.path()), std::vector<std::string>{});

  fixture::writeFile(board.dir / "mine/precious.txt", "the sysop's own");
  fixture::RunResult result = board.runWithConfig({"--web=" + board.dir / "mine"});
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("The web site's directory holds files vorn did not make."),
            std::string::npos)
      << result.err;
  EXPECT_EQ(fixture::readFile(board.dir / "mine/precious.txt"), "the sysop's own");
  result = board.run({"--check", "/CC:\\BBS\\VORN.CFG", "--web=" + board.dir / "mine"});
  EXPECT_EQ(result.code, 1);
}

TEST(WebSite, AKilledRunLeavesYesterdaysSite) {
  Board board;
  writeSiteBoard(board, 60000);
  std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG", "--web=" + board.dir / "www"};
  ASSERT_EQ(board.run(args).code, 0);
  std::string index = site(board, "index.html");
  std::string last = site(board, "area/0002-31.html");
  writeSiteBoard(board, 40000);  // tonight's site would be shorter
  for (int kill = 0; kill < 5; ++kill) {
    fixture::RunResult result = fixture::runProgramInterrupted(
        VORN_BINARY, board.dir.path(), args, board.environment(),
        [&](pid_t pid) {
          // Once the new site has some pages, later at each round.
          std::string own = board.dir / (".www.vorn-" + std::to_string(pid) + "-0/area");
          std::error_code error;
          auto it = std::filesystem::directory_iterator(own, error);
          int pages = 0;
          for (; !error && it != std::filesystem::directory_iterator(); ++it) ++pages;
          return pages > kill * 5;
        },
        SIGKILL);
    EXPECT_EQ(result.code, 128 + SIGKILL) << kill;
    EXPECT_EQ(site(board, "index.html"), index) << kill;
    EXPECT_EQ(site(board, "area/0002-31.html"), last) << kill;
    EXPECT_FALSE(std::filesystem::exists(board.dir / "www/area/0002-32.html")) << kill;
  }
  ASSERT_EQ(board.run(args).code, 0);
  EXPECT_FALSE(std::filesystem::exists(board.dir / "www/area/0002-31.html"));
  EXPECT_EQ(fixture::leftoversIn(board.dir.path()), std::vector<std::string>{});
}

// The site in a real browser, from file:// as a sysop opens it: a column heading sorts the
// rows, the search finds files across the board from the URL's fragment, says when nothing
// matches, and the hostile descriptions stay text.
TEST(WebSite, TheSiteInARealBrowser) {
  if (!fixture::haveChromium()) {
    GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs it)";
  }
  Board board;
  writeSiteBoard(board, 2100);
  ASSERT_EQ(board.runWithConfig({"/N", "--web=" + board.dir / "www"}).code, 0);
  fixture::writeFile(board.dir / "probe.html", std::string(R"(<!DOCTYPE html>
<html><body>
<iframe id="area" src="www/area/0001.html"></iframe>
<iframe id="found" src="www/index.html#q=hostile"></iframe>
<iframe id="none" src="www/area/0002-2.html#q=zzzz"></iframe>
<iframe id="paged" src="www/index.html#q=game%20number%202099"></iframe>
<script>
function names(d){return Array.prototype.map.call(d.querySelectorAll('tbody tr'),function(r){return r.cells[0].textContent;}).join(' ');}
function hits(d){var c=d.querySelector('#hits .count');return (c?c.textContent:'-')+'/'+d.querySelectorAll('#hits li').length;}
window.onload=function(){
  setTimeout(function(){
    var b=document.body,a=document.getElementById('area').contentDocument;
    b.setAttribute('data-title',a.title);
    b.setAttribute('data-before',names(a));
    var size=a.querySelector('th[data-sort=number]');
    size.click();b.setAttribute('data-ascending',names(a));
    size.click();b.setAttribute('data-descending',names(a));
    a.querySelector('th[data-sort=date]').click();b.setAttribute('data-dates',names(a));
    var f=document.getElementById('found').contentDocument;
    b.setAttribute('data-found',hits(f));
    b.setAttribute('data-first',f.querySelector('#hits li a').getAttribute('href'));
    b.setAttribute('data-box',f.getElementById('q').value);
    b.setAttribute('data-none',hits(document.getElementById('none').contentDocument));
    var p=document.getElementById('paged').contentDocument;
    b.setAttribute('data-paged',hits(p)+' '+p.querySelector('#hits li a').getAttribute('href'));
    b.setAttribute('data-scripts',a.querySelectorAll('script').length);
    b.setAttribute('data-done','yes');
  },3000);
};
</script></body></html>
)"));
  std::string body = fixture::dumpDom(board.dir / "probe.html", 10000);
  ASSERT_EQ(fixture::domAttribute(body, "data-done"), "yes") << body;
  EXPECT_EQ(fixture::domAttribute(body, "data-title"), "[1] Sysop Utilities");
  EXPECT_EQ(fixture::domAttribute(body, "data-before"),
            "HOSTILE0.ZIP HOSTILE1.ZIP HOSTILE2.ZIP TOOLS.ZIP");
  // The three offline files below the one on line either way, in the list's order.
  EXPECT_EQ(fixture::domAttribute(body, "data-ascending"),
            "HOSTILE0.ZIP HOSTILE1.ZIP HOSTILE2.ZIP TOOLS.ZIP");
  EXPECT_EQ(fixture::domAttribute(body, "data-descending"),
            "TOOLS.ZIP HOSTILE0.ZIP HOSTILE1.ZIP HOSTILE2.ZIP");
  EXPECT_EQ(fixture::domAttribute(body, "data-dates"),
            "TOOLS.ZIP HOSTILE0.ZIP HOSTILE1.ZIP HOSTILE2.ZIP");
  EXPECT_EQ(fixture::domAttribute(body, "data-found"), "3 matches/3");
  EXPECT_EQ(fixture::domAttribute(body, "data-first"), "area/0001.html");
  EXPECT_EQ(fixture::domAttribute(body, "data-box"), "hostile");
  EXPECT_EQ(fixture::domAttribute(body, "data-none"), "no match/0");
  EXPECT_EQ(fixture::domAttribute(body, "data-paged"), "1 match/1 area/0002-2.html");
  EXPECT_EQ(fixture::domAttribute(body, "data-scripts"), "2");  // the site's own two, no other

  std::string kept = std::string(VORN_BINARY_DIR) + "/artifacts";
  std::filesystem::create_directories(kept);
  std::string shot =
      "timeout 60 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
      "--allow-file-access-from-files --virtual-time-budget=3000 --window-size=1280,900 "
      "--screenshot=" +
      kept + "/web-site-index.png 'file://" + board.dir / "www/index.html#q=game'" +
      " >/dev/null 2>&1";
  EXPECT_EQ(std::system(shot.c_str()), 0);
}

}  // namespace
