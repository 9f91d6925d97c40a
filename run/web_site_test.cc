// --web=DIR written by whole runs: the site's pages against the list, its paging, new files,
// feed and search index, its download links, its replacement as a whole, and the site read
// back by a real browser (Debian's chromium, headless), where it is installed.
#include "listing/web_site.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/glyphs.h"
#include "listing/download_links.h"
#include "listing/site_search.h"
#include "tools/browser.h"
#include "tools/failing_rows.h"
#include "tools/temp_dir.h"
#include "tools/terminal_screen.h"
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
  std::regex row("<tr (?:id=\"[^\"]*\" )?data-d=[0-9]+><td>(?:<a [^>]*>)?([^<]+)");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator();
       ++it) {
    names.push_back((*it)[1].str());
  }
  return names;
}

bool haveFeedparser() {
  return std::system("/usr/bin/python3 -c 'import feedparser' 2>/dev/null") == 0;
}

// What a feed reader (Debian's python3-feedparser) prints of the site's feed, parsed as f by
// the Python statements given (which hold no single quote); "<failed>" when it failed.
std::string feedRead(const Board& board, const std::string& statements,
                     const std::string& feed = "feed.xml") {
  std::string probe =
      "/usr/bin/python3 -c 'import feedparser,sys; f=feedparser.parse(sys.argv[1]); " + statements +
      "' " + board.dir / ("www/" + feed) + " >" + board.dir / "feed.txt";
  if (std::system(probe.c_str()) != 0) return "<failed>";
  return fixture::readFile(board.dir / "feed.txt");
}

std::vector<std::string> siteFiles(const Board& board) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(board.dir / "www")) {
    names.push_back(entry.path().string().substr((board.dir / "www/").size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Each placeholder of the template is what the file is on the disk, percent-encoded: {path}
// part by part, "/" kept between. A "{...}" that is none of them is named.
TEST(WebSite, DownloadUrlsArePercentEncoded) {
  struct Case {
    const char* pattern;
    listing::DownloadPlace place;
    const char* file;
    const char* url;
  };
  const Case cases[] = {
      {"/files/{area}/{file}",
       {"UTILS", 'C', "FILES/Utils"},
       "tools.zip",
       "/files/UTILS/tools.zip"},
      {"/c/{path}", {"UTILS", 'C', "FILES/My Utils"}, "Tools.Zip", "/c/FILES/My%20Utils/Tools.Zip"},
      {"/{drive}/{path}", {"U", 'D', ""}, "a.zip", "/D/a.zip"},
      {"https://example.org/get?a={area}&f={file}",
       {"UTILS", 'C', "F"},
       "A&B %.ZIP",
       "https://example.org/get?a=UTILS&f=A%26B%20%25.ZIP"},
      {"{file}{file}", {"X", 0, ""}, "\"<'>#?", "%22%3C%27%3E%23%3F%22%3C%27%3E%23%3F"},
      {"{dir}/{file}", {"UTILS", 'C', ""}, "Y", "UTILS/Y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listing::downloadUrl(c.pattern, c.place, c.file), c.url) << c.pattern;
    EXPECT_EQ(listing::unknownPlaceholder(c.pattern), std::nullopt) << c.pattern;
  }
  for (const char* bad : {"/files/{name}", "{dir", "/{file}{Area}"}) {
    EXPECT_NE(listing::unknownPlaceholder(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(listing::unknownPlaceholder("/x/{area}/{nope}"), "{nope}");
}

// The links of a board whose files stand on the disk in lower and mixed case, served as the
// board's drive C: by an HTTP server on 127.0.0.1: every link of a listed file reaches it,
// from the site's pages and the single page alike, and a file the list marks OFFLINE has
// none. An unknown placeholder, or a template with no page to take it, is a usage error.
TEST(WebSite, EveryDownloadLinkReachesItsFile) {
  Board board;
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0},
               {"My Games", "GAMES", "C:\\files\\My Games\\", 0, 0, 0}});
  auto entry = [](const std::string& name) {
    return fixture::FileEntry{paddedName(name),           "A file", 0, 0, 100, "Sam", "03/01/97",
                              fixture::dayOf(1997, 3, 1), -1};
  };
  board.dirFile("UTILS.DIR", {entry("TOOLS.ZIP"), entry("README.TXT"), entry("GONE.ZIP")});
  board.dirFile("GAMES.DIR", {entry("DOOM&1.ZIP")});
  board.file("FILES/Utils/tools.zip", 100);
  board.file("FILES/Utils/ReadMe.Txt", 100);
  board.file("FILES/My Games/Doom&1.zip", 100);
  fixture::RunResult result =
      board.runWithConfig({"--web=" + board.dir / "www", "--html=" + board.dir / "list.html",
                           "--download-url=http://127.0.0.1:PORT/{path}"});
  ASSERT_EQ(result.code, 0) << result.err;
  std::vector<std::string> links;
  for (const std::string& page : {site(board, "area/utils.html"), site(board, "area/games.html"),
                                  fixture::readFile(board.dir / "list.html")}) {
    std::regex href(R"(<a href="(http://127\.0\.0\.1:PORT/[^"]*)\">([^<]*)</a>)");
    for (std::sregex_iterator at(page.begin(), page.end(), href), end; at != end; ++at) {
      links.push_back((*at)[1]);
      EXPECT_NE((*at)[2], "GONE.ZIP") << "an OFFLINE file has no link";
    }
  }
  // Three files online, on two kinds of page.
  ASSERT_EQ(links.size(), 6u) << fixture::readFile(board.dir / "list.html");
  // A server of the board's drive C: on a port of its own; each link fetched, its status.
  std::string script = R"(
import http.server, sys, threading, urllib.request, functools
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
handler.log_message = lambda *a: None
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
port = str(server.server_address[1])
for link in sys.argv[2:]:
    try:
        with urllib.request.urlopen(link.replace("PORT", port), timeout=10) as reply:
            print(reply.status, len(reply.read()))
    except Exception as e:
        print("failed", e)
server.shutdown()
)";
  std::vector<std::string> args{"-c", script, board.dir / "c"};
  args.insert(args.end(), links.begin(), links.end());
  fixture::RunResult fetched = fixture::runProgram("/usr/bin/python3", board.dir.path(), args, {});
  ASSERT_EQ(fetched.code, 0) << fetched.err;
  EXPECT_EQ(fetched.out, "200 100\n200 100\n200 100\n200 100\n200 100\n200 100\n") << fetched.err;

  for (const auto& [options, line] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--web=" + board.dir / "www", "--download-url=/f/{name}"},
            "option '--download-url': unknown placeholder '{name}' (known: {area}, {drive}, "
            "{path}, {file})"},
           {{"--utf8=" + board.dir / "list.txt", "--download-url=/f/{file}"},
            "option '--download-url' links the pages of --web or --html, and neither is asked "
            "for"}}) {
    for (bool check : {false, true}) {
      std::vector<std::string> run = options;
      if (check) run.insert(run.begin(), "--check");
      fixture::RunResult refused = board.runWithConfig(run);
      EXPECT_EQ(refused.code, 2) << line;
      EXPECT_EQ(refused.err, "vorn: " + line + "\nTry 'vorn --help' for more information.\n");
    }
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
            (std::vector<std::string>{".vorn-site", "area", "area/empty.html", "area/empty.xml",
                                      "area/games.html", "area/games.xml", "area/utils.html",
                                      "area/utils.xml", "feed.xml", "index.html", "new.html",
                                      "search", "search/0001.js", "search/grams.js",
                                      "search/index.js", "site.css", "site.js"}));
  EXPECT_EQ(
      rowNames(site(board, "area/utils.html")),
      (std::vector<std::string>{"HOSTILE0.ZIP", "HOSTILE1.ZIP", "HOSTILE2.ZIP", "TOOLS.ZIP"}));
  EXPECT_EQ(rowNames(site(board, "area/games.html")), std::vector<std::string>{"LABYRNTH.ZIP"});
  EXPECT_EQ(rowNames(site(board, "area/empty.html")), std::vector<std::string>{});
  // The file's name as the disk holds it; an OFFLINE file has no link.
  EXPECT_NE(site(board, "area/utils.html").find("<a href=\"/dl/UTILS/tools.zip\">TOOLS.ZIP</a>"),
            std::string::npos);
  EXPECT_EQ(site(board, "area/utils.html").find("HOSTILE0.ZIP</a>"), std::string::npos);
  // Dates with the full year, from the upload day; the list keeps its own MM/DD/YY.
  const std::string uploaded = "<time datetime=\"1997-03-06\">1997-03-06</time>";
  EXPECT_NE(site(board, "area/games.html").find(uploaded), std::string::npos);
  EXPECT_NE(site(board, "new.html").find(uploaded), std::string::npos);
  EXPECT_NE(board.list().find("03/06/97"), std::string::npos);
  // The new files and the feed lead to the file's row, and to its download where it has one.
  EXPECT_NE(site(board, "new.html")
                .find("<a href=\"area/games.html#labyrnth.zip\">LABYRNTH.ZIP</a> <a class=\"dl\" "
                      "href=\"/dl/GAMES/labyrnth.zip\">download</a>"),
            std::string::npos);
  EXPECT_NE(site(board, "new.html").find("<a href=\"area/utils.html#HOSTILE0.ZIP\">"),
            std::string::npos);
  EXPECT_NE(site(board, "feed.xml")
                .find("<link href=\"area/games.html#labyrnth.zip\"/><link rel=\"enclosure\" "
                      "href=\"/dl/GAMES/labyrnth.zip\"/>"),
            std::string::npos);
  EXPECT_NE(site(board, "area/games.html").find("<tr id=\"labyrnth.zip\" data-d="),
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
  // One shard for so few files; the empty area has no rows in it.
  std::string shard = site(board, "search/0001.js");
  EXPECT_EQ(shard.substr(0, 13), "vornShard(1,\"") << shard;
  EXPECT_NE(shard.find("\\n\\\nTOOLS.ZIP\\tDisk and file tools\\n\\\nLABYRNTH.ZIP\\t"),
            std::string::npos)
      << shard;
  // Then which page each run of rows is on, and where each hit leads where that is not its
  // name as shown (the name as the disk has it) and its download.
  const std::string pages =
      "\",[[1,1,4],[2,1,1]],[0,0,0,[\"tools.zip\",\"/dl/UTILS/tools.zip\"],[\"labyrnth.zip\","
      "\"/dl/GAMES/labyrnth.zip\"]]);\n";
  EXPECT_EQ(shard.substr(shard.size() - pages.size()), pages) << shard;
  EXPECT_NE(site(board, "search/index.js").find("window.vornShards=1;"), std::string::npos);
  // Host text in the pages and the index is text, never markup or the end of a script.
  for (const char* name : {"area/utils.html", "new.html", "search/0001.js", "feed.xml"}) {
    std::string text = site(board, name);
    EXPECT_EQ(text.find("<script>document"), std::string::npos) << name;
    EXPECT_EQ(text.find("<!--"), std::string::npos) << name;
    EXPECT_EQ(text.find("]]>"), std::string::npos) << name;
  }
  EXPECT_EQ(shard.find("</script"), std::string::npos);
  if (!haveFeedparser()) {
    GTEST_SKIP() << "python3-feedparser is not installed: the feed was not parsed";
  }
  EXPECT_EQ(
      feedRead(board,
               "print(f.bozo, len(f.entries), f.entries[0].title, f.entries[0].id, "
               "f.feed.updated)"),
      "False 4 LABYRNTH.ZIP: Door game urn:vorn:file:The%20Lighthouse:GAMES:LABYRNTH.ZIP:4447 "
      "1997-03-07T00:00:00Z\n");
}

// An area of more files than a page holds is split into pages with links between them;
// the search index's shards each hold some pages, ending where the next page would take
// one past its rows, and say which rows are on which page.
TEST(WebSite, ALargeAreaIsSplitIntoPages) {
  Board board;
  writeSiteBoard(board, 12000);
  ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "www"}).code, 0);
  std::vector<std::string> all;
  for (const char* page :
       {"area/games.html", "area/games.2.html", "area/games.3.html", "area/games.4.html",
        "area/games.5.html", "area/games.6.html", "area/games.7.html"}) {
    std::vector<std::string> names = rowNames(site(board, page));
    all.insert(all.end(), names.begin(), names.end());
    EXPECT_LE(names.size(), listing::kRowsPerPage) << page;
  }
  EXPECT_FALSE(std::filesystem::exists(board.dir / "www/area/games.8.html"));
  ASSERT_EQ(all.size(), 12001u);
  EXPECT_EQ(all.front(), "LABYRNTH.ZIP");
  EXPECT_EQ(all.back(), "G11999.ZIP");
  std::string middle = site(board, "area/games.2.html");
  EXPECT_NE(middle.find("<a rel=\"prev\" href=\"games.html\">"), std::string::npos);
  EXPECT_NE(middle.find("<a rel=\"next\" href=\"games.3.html\">"), std::string::npos);
  EXPECT_EQ(middle.find("Directory Totals"), std::string::npos);
  EXPECT_NE(site(board, "area/games.7.html").find("Directory Totals : 12,001 files"),
            std::string::npos);
  EXPECT_EQ(site(board, "search/index.js").substr(0, 21), "window.vornShards=2;\n");
  struct Shard {
    const char* name;
    const char* head;
    const char* tail;
    std::size_t rows;
  };
  const Shard shards[] = {
      {"search/0001.js", "vornShard(1,\"",
       "\",[[1,1,4],[2,1,2000],[2,2,2000],[2,3,2000],[2,4,2000]],[", 8004},
      {"search/0002.js", "vornShard(2,\"", "\",[[2,5,2000],[2,6,2000],[2,7,1]],[", 4001},
  };
  for (const Shard& shard : shards) {
    std::string text = site(board, shard.name);
    EXPECT_EQ(text.substr(0, std::strlen(shard.head)), shard.head) << shard.name;
    ASSERT_GE(text.size(), std::strlen(shard.tail)) << shard.name;
    EXPECT_NE(text.rfind(shard.tail), std::string::npos) << shard.name;
    EXPECT_TRUE(text.ends_with("]);\n")) << shard.name;
    std::size_t rows = 1;
    for (std::size_t at = 0; (at = text.find("\\n\\\n", at)) != std::string::npos; ++at) ++rows;
    EXPECT_EQ(rows, shard.rows) << shard.name;
  }
  EXPECT_FALSE(std::filesystem::exists(board.dir / "www/search/0003.js"));
}

// The site's row and the search's text of a file are made in one walk of its description:
// byte for byte what the single page's row and appendScriptText make of the same texts,
// whatever the texts hold (markup, a backslash, quotes, colour codes of both kinds and none,
// control and high bytes, a NUL).
TEST(WebSite, OneWalkMakesTheRowAndTheSearchTextAsEachFormWould) {
  const std::vector<std::vector<std::string>> texts = {
      {"|12red |17on blue|05 ^3x|1|9 \\back\\ \"q\" 'a' <b>&amp;", "|0",
       std::string("nul\0and\xB3\xFF\x7F", 10), "|15^\\"},
      {"</script><script>pwned=1</script>"},
      {"", "tail only"},
      {"plain text, no codes at all"}};
  Board board;
  board.host({"C:\\BBS\\DATA\\", "Board", "555-0142", "Morgan Quill", {}});
  board.areas({{"Texts", "TEXTS", "C:\\FILES\\TEXTS\\", 0, 0, 0}});
  std::vector<fixture::FileEntry> files;
  std::vector<std::vector<std::string>> extended;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    bool more = texts[i].size() > 1;
    files.push_back({paddedName("T" + std::to_string(i) + ".TXT"), texts[i][0], 0, 0, 1024, "Sam",
                     "01/01/96", fixture::dayOf(1996, 1, 1),
                     more ? static_cast<std::int32_t>(extended.size()) : -1});
    if (more) extended.emplace_back(texts[i].begin() + 1, texts[i].end());
  }
  board.dirFile("TEXTS.DIR", files);
  board.extended(extended);
  ASSERT_EQ(
      board.runWithConfig({"--web=" + board.dir / "www", "--html=" + board.dir / "l.html"}).code,
      0);
  // Each file's row from its size cell on, as the single page has it and as the site has it.
  auto rowsFromSize = [](const std::string& page) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; (at = page.find("<tr", at)) != std::string::npos; ++at) {
      std::string line = page.substr(at, page.find('\n', at) - at);
      std::size_t cells = line.find("<td>", line.find("<td>") + 1);
      if (line.find(".TXT") != std::string::npos && cells != std::string::npos) {
        rows.push_back(line.substr(cells));
      }
    }
    return rows;
  };
  std::vector<std::string> single = rowsFromSize(fixture::readFile(board.dir / "l.html"));
  ASSERT_EQ(single.size(), texts.size());
  EXPECT_EQ(rowsFromSize(site(board, "area/texts.html")), single);
  std::string shard = site(board, "search/0001.js");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::string row = "T" + std::to_string(i) + ".TXT\\t";
    for (std::size_t k = 0; k < texts[i].size(); ++k) {
      if (k > 0) row += ' ';
      listing::appendScriptText(row, texts[i][k]);
    }
    EXPECT_NE(shard.find(row + (i + 1 < texts.size() ? "\\n" : "\",")), std::string::npos) << i;
  }
}

// A name met again on a page gets an id of its own ("~2" and on), counted anew on each page:
// every row of a page can be linked to, among some two thousand.
TEST(WebSite, EveryRowOfAPageHasAnIdOfItsOwn) {
  Board board;
  board.host({"C:\\BBS\\DATA\\", "Board", "555-0142", "Morgan Quill", {}});
  board.areas({{"Many", "MANY", "C:\\FILES\\MANY\\", 0, 0, 0}});
  std::vector<fixture::FileEntry> files;
  for (int i = 0; i < 2100; ++i) {
    std::string name = i % 700 == 0 || i == 2050 ? "SAME.ZIP" : "N" + std::to_string(i) + ".ZIP";
    files.push_back({paddedName(name), "A file", 0, 0, 1024, "Sam", "01/01/96",
                     fixture::dayOf(1996, 1, 1), -1});
  }
  board.dirFile("MANY.DIR", files);
  ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "www"}).code, 0);
  const std::regex id("<tr id=\"([^\"]*)\"");
  auto ids = [&](const std::string& page) {
    std::string text = site(board, page);
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), id); it != std::sregex_iterator();
         ++it) {
      found.push_back((*it)[1]);
    }
    return found;
  };
  std::vector<std::string> first = ids("area/many.html");
  ASSERT_EQ(first.size(), listing::kRowsPerPage);
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());
  EXPECT_EQ(first[0], "SAME.ZIP");
  EXPECT_EQ(first[700], "SAME.ZIP~2");
  EXPECT_EQ(first[1400], "SAME.ZIP~3");
  EXPECT_EQ(first[1], "N1.ZIP");
  std::vector<std::string> second = ids("area/many.2.html");
  ASSERT_EQ(second.size(), 100u);
  EXPECT_EQ(second[50], "SAME.ZIP");
}

// Rows as long as a board's texts make them (a full description and nine extended lines)
// end a shard at each page, before it would grow to several megabytes.
TEST(WebSite, LongRowsMakeShardsOfFewerPages) {
  Board board;
  writeSiteBoard(board);
  std::vector<fixture::FileEntry> games;
  for (int i = 0; i < 4001; ++i) {
    std::string name = "L" + std::to_string(i) + ".ZIP";
    games.push_back({paddedName(name), name + " " + std::string(60, 'd'), 0, 0, 4096, "Sam",
                     "01/01/96", fixture::dayOf(1996, 1, 1), 0});
  }
  board.dirFile("GAMES.DIR", games);
  board.extended({std::vector<std::string>(9, std::string(50, 'x'))});
  ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "www"}).code, 0);
  const char* const tails[] = {"\",[[1,1,4],[2,1,2000]],[", "\",[[2,2,2000]],[", "\",[[2,3,1]],["};
  for (int shard = 1; shard <= 3; ++shard) {
    std::string name = "search/000" + std::to_string(shard) + ".js";
    std::string text = site(board, name);
    std::string tail = tails[shard - 1];
    ASSERT_GE(text.size(), tail.size()) << name;
    EXPECT_NE(text.rfind(tail), std::string::npos) << name;
    EXPECT_LE(text.size(), listing::kShardBytes) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(board.dir / "www/search/0004.js"));
  EXPECT_NE(site(board, "search/index.js").find("window.vornShards=3;"), std::string::npos);
}

// The feeds as feed readers take them: with --site-url every link is absolute and the feed
// names itself; each entry's title is the file's name and the start of its description, its
// summary the size, date and uploader before the description. Every page names the board's
// feed, and an area's pages the feed of its own new files.
TEST(WebSite, TheFeedsFollowTheConventions) {
  if (!haveFeedparser()) GTEST_SKIP() << "python3-feedparser is not installed";
  Board board;
  writeSiteBoard(board);
  ASSERT_EQ(board
                .runWithConfig({"/U", "--web=" + board.dir / "www",
                                "--site-url=https://bbs.example/files/",
                                "--download-url=https://bbs.example/c/{path}"})
                .code,
            0);
  const std::string links =
      "print(f.bozo, [l.href for l in f.feed.links]); "
      "[print(e.title, e.link, [l.href for l in e.links if l.rel == \"enclosure\"], e.summary) "
      "for e in f.entries[:1]]";
  EXPECT_EQ(feedRead(board, links),
            "False ['https://bbs.example/files/new.html', 'https://bbs.example/files/feed.xml']\n"
            "LABYRNTH.ZIP: Door game https://bbs.example/files/area/games.html#labyrnth.zip "
            "['https://bbs.example/c/FILES/GAMES/labyrnth.zip'] 302k, 1997-03-06, uploaded by "
            "Sam. Door game\n");
  // The area's own feed: its new files alone.
  EXPECT_EQ(feedRead(board, "print(f.bozo, f.feed.title, len(f.entries), f.entries[-1].title)",
                     "area/utils.xml"),
            "False New files of The Lighthouse: Sysop Utilities 3 HOSTILE0.ZIP: "
            "</script><script>document.title='pwned'</script>\n");
  for (const char* page : {"index.html", "new.html", "area/utils.html"}) {
    std::string root = std::string(page).starts_with("area/") ? "../" : "";
    EXPECT_NE(site(board, page)
                  .find("<link rel=\"alternate\" type=\"application/atom+xml\" "
                        "title=\"New files\" href=\"" +
                        root + "feed.xml\">"),
              std::string::npos)
        << page;
  }
  EXPECT_NE(site(board, "area/utils.html")
                .find("<link rel=\"alternate\" type=\"application/atom+xml\" title=\"New files "
                      "of this area\" href=\"utils.xml\">"),
            std::string::npos);
  // Without --site-url, links lead from where the feed lies, and it names no self.
  ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "www"}).code, 0);
  EXPECT_EQ(
      feedRead(board, "print([l.href for l in f.feed.links], f.entries[0].link)", "area/games.xml"),
      "['games.html'] games.html#labyrnth.zip\n");
  fixture::RunResult refused = board.runWithConfig({"--site-url=https://bbs.example/"});
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.err,
            "vorn: option '--site-url' gives the address of the site of --web, which is not asked "
            "for\nTry 'vorn --help' for more information.\n");
}

// An area's pages are named by its DirName, and where FBASES.DAT holds two areas of one
// DirName, by its record there; the feed's ids by the DirName, the file and its day. Tagging,
// untagging and reordering other areas changes neither: each address shows the same files.
TEST(WebSite, AddressesAndFeedIdsSurviveRetagging) {
  Board board;
  fixture::Bytes bases;
  for (const fixture::FileBase& base :
       {fixture::FileBase{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0},
        fixture::FileBase{"Games", "GAMES", "C:\\FILES\\GAMES\\", 0},
        fixture::FileBase{"More games", "games", "C:\\MORE\\", 0}}) {
    fixture::Bytes one = fixture::fileBaseBytes(base);
    bases.insert(bases.end(), one.begin(), one.end());
  }
  fixture::writeFile(board.c("BBS/DATA/FBASES.DAT"), bases);
  auto entry = [](const std::string& name) {
    return fixture::FileEntry{paddedName(name),           "A file", 0, 0, 100, "Sam", "03/06/97",
                              fixture::dayOf(1997, 3, 6), -1};
  };
  board.dirFile("UTILS.DIR", {entry("TOOLS.ZIP")});
  board.dirFile("GAMES.DIR", {entry("DOOM.ZIP")});
  fixture::writeFile(board.c("MORE/GAMES.DIR"), fixture::fileRecordsBytes({entry("QUAKE.ZIP")}));
  const fixture::Area utils{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 0, 0};
  const fixture::Area games{"Games", "GAMES", "C:\\FILES\\GAMES\\", 0, 0, 0};
  const fixture::Area more{"More games", "games", "C:\\MORE\\", 0, 0, 1};
  auto pages = [&] {
    std::map<std::string, std::vector<std::string>> found;
    for (const std::string& name : siteFiles(board)) {
      if (name.starts_with("area/") && name.ends_with(".html")) {
        found[name] = rowNames(site(board, name));
      }
    }
    return found;
  };
  auto feedIds = [&] {
    std::set<std::string> ids;
    std::string feed = site(board, "feed.xml");
    std::regex id("<id>(urn:vorn:file:[^<]*)</id>");
    for (std::sregex_iterator at(feed.begin(), feed.end(), id), end; at != end; ++at) {
      ids.insert((*at)[1]);
    }
    return ids;
  };
  board.areas({utils, games, more});
  ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "www"}).code, 0);
  EXPECT_EQ(pages(),
            (std::map<std::string, std::vector<std::string>>{{"area/games.r2.html", {"DOOM.ZIP"}},
                                                             {"area/games.r3.html", {"QUAKE.ZIP"}},
                                                             {"area/utils.html", {"TOOLS.ZIP"}}}));
  std::set<std::string> ids = feedIds();
  EXPECT_EQ(ids, (std::set<std::string>{"urn:vorn:file:Example%20Board:GAMES:DOOM.ZIP:4447",
                                        "urn:vorn:file:Example%20Board:UTILS:TOOLS.ZIP:4447",
                                        "urn:vorn:file:Example%20Board:games:QUAKE.ZIP:4447"}));
  // Untagged, and the others the other way round: the same pages, the same ids.
  board.areas({more, games});
  ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "www"}).code, 0);
  EXPECT_EQ(pages(),
            (std::map<std::string, std::vector<std::string>>{
                {"area/games.r2.html", {"DOOM.ZIP"}}, {"area/games.r3.html", {"QUAKE.ZIP"}}}));
  ids.erase("urn:vorn:file:Example%20Board:UTILS:TOOLS.ZIP:4447");
  EXPECT_EQ(feedIds(), ids);
  // The index and the search lead to the same pages.
  EXPECT_NE(site(board, "index.html").find("href=\"area/games.r3.html\""), std::string::npos);
  EXPECT_NE(site(board, "search/index.js").find("\"1\":\"games.r3.html\""), std::string::npos);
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
  // An area's address is its own: GAMES keeps its page when UTILS is untagged.
  EXPECT_FALSE(std::filesystem::exists(board.dir / "www/area/utils.html"));
  EXPECT_EQ(rowNames(site(board, "area/games.html")), std::vector<std::string>{"LABYRNTH.ZIP"});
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

// What makes a directory a site of vorn's is a marker that only vorn could have written: a
// regular file of the running user's, writable by no one else, holding vorn's words. One
// planted by another user, or a site holding another user's file, is refused, and nothing
// of it is removed or changed, also in a shared sticky directory.
TEST(WebSite, OnlyASiteOfTheUsersOwnIsReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give files to another user";
  constexpr uid_t kOther = 4242;
  struct Case {
    const char* what;
    std::function<void(const std::string& site)> plant;
  };
  auto marker = [](const std::string& site) { return site + "/.vorn-site"; };
  const Case cases[] = {
      {"an empty marker of another user's, a third user's file beside it",
       [&](const std::string& site) {
         fixture::writeFile(marker(site), "");
         ASSERT_EQ(chown(marker(site).c_str(), kOther, kOther), 0);
         fixture::writeFile(site + "/theirs.txt", "a third user's");
         ASSERT_EQ(chown((site + "/theirs.txt").c_str(), kOther + 1, kOther + 1), 0);
       }},
      {"vorn's words in a marker of another user's",
       [&](const std::string& site) {
         fixture::writeFile(marker(site), "A web site written by vorn, which replaces it whole.\n");
         ASSERT_EQ(chown(marker(site).c_str(), kOther, kOther), 0);
       }},
      {"a marker of the user's own that others may write",
       [&](const std::string& site) {
         fixture::writeFile(marker(site), "A web site written by vorn, which replaces it whole.\n");
         ASSERT_EQ(chmod(marker(site).c_str(), 0666), 0);
       }},
      {"a marker of the user's own with other words",
       [&](const std::string& site) { fixture::writeFile(marker(site), "anything"); }},
      {"a marker that is a link to vorn's",
       [&](const std::string& site) {
         ASSERT_EQ(symlink((site + "/../www/.vorn-site").c_str(), marker(site).c_str()), 0);
       }},
      {"yesterday's site with another user's file in it",
       [&](const std::string& site) {
         std::filesystem::remove_all(site);
         std::filesystem::copy(std::filesystem::path(site).parent_path() / "www", site,
                               std::filesystem::copy_options::recursive);
         fixture::writeFile(site + "/area/theirs.html", "another user's");
         ASSERT_EQ(chown((site + "/area/theirs.html").c_str(), kOther, kOther), 0);
       }},
  };
  for (const Case& c : cases) {
    Board board;
    writeSiteBoard(board);
    ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "www"}).code, 0);
    std::string shared = board.dir / "shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    c.plant(shared);
    struct stat before {};
    ASSERT_EQ(stat(shared.c_str(), &before), 0);
    std::map<std::string, std::string> tree = fixture::treeOf(board.dir.path());
    for (bool check : {false, true}) {
      std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG", "--web=" + shared};
      if (check) args.insert(args.begin(), "--check");
      fixture::RunResult result = board.run(args);
      EXPECT_EQ(result.code, 1) << c.what << (check ? " (check)" : "") << "\n" << result.err;
      EXPECT_TRUE(fixture::says(result, "The web site's directory holds files vorn did not make."))
          << c.what << "\n"
          << result.err;
      EXPECT_EQ(fixture::treeOf(board.dir.path()), tree) << c.what;
    }
    struct stat after {};
    ASSERT_EQ(stat(shared.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
  }
}

// A web server that reads the site through its group reads tonight's as it read last
// night's: the replaced directory keeps the mode (set-group-ID and sticky bits included),
// owner and group of the one it replaces, and what is made in it takes its group. A first
// site is made as mkdir makes a directory there.
TEST(WebSite, TheSitesDirectoryKeepsItsModeOwnerAndGroup) {
  Board board;
  writeSiteBoard(board);
  std::string www = board.dir / "www";
  // The umask of the nightly job that made it.
  mode_t mask = umask(027);
  fixture::RunResult first = board.runWithConfig({"--web=" + www});
  umask(mask);
  ASSERT_EQ(first.code, 0) << first.err;
  struct stat st {};
  ASSERT_EQ(stat(www.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  gid_t group = geteuid() == 0 ? 4243 : getegid();
  uid_t owner = geteuid();
  ASSERT_EQ(chown(www.c_str(), owner, group), 0);
  for (mode_t mode : {02750, 03775, 0700}) {
    ASSERT_EQ(chmod(www.c_str(), mode), 0);
    ASSERT_EQ(board.runWithConfig({"--web=" + www}).code, 0);
    ASSERT_EQ(stat(www.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    struct stat page {};
    ASSERT_EQ(stat((www + "/area/utils.html").c_str(), &page), 0);
    EXPECT_EQ(page.st_gid, (mode & S_ISGID) != 0 ? group : getegid()) << std::oct << mode;
  }
  EXPECT_EQ(fixture::leftoversIn(board.dir.path()), std::vector<std::string>{});
}

// The files of yesterday's site that tonight's would write byte for byte are kept, shared
// with the old site until it goes, rather than written anew; the others are new. Either way
// the site is the one a run from nothing writes, and no file of it has a second name left.
TEST(WebSite, UnchangedFilesAreKeptFromYesterdaysSite) {
  Board board;
  writeSiteBoard(board);
  auto inodes = [&] {
    std::map<std::string, std::pair<ino_t, nlink_t>> found;
    for (const std::string& name : siteFiles(board)) {
      struct stat st {};
      if (lstat((board.dir / ("www/" + name)).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        found[name] = {st.st_ino, st.st_nlink};
      }
    }
    return found;
  };
  std::vector<std::string> args{"--web=" + board.dir / "www"};
  ASSERT_EQ(board.runWithConfig(args).code, 0);
  auto first = inodes();
  ASSERT_EQ(board.runWithConfig(args).code, 0);
  EXPECT_EQ(inodes(), first);  // every file kept, each with its one name

  board.dirFile("GAMES.DIR", {{paddedName("LABYRNTH.ZIP"), "Door game, new version", 0, 77, 310000,
                               "Sam", "03/06/97", fixture::dayOf(1997, 3, 6), -1}});
  ASSERT_EQ(board.runWithConfig(args).code, 0);
  auto third = inodes();
  for (const auto& [name, inode] : third) {
    EXPECT_EQ(inode.second, 1u) << name;
    // The search's one shard holds both areas' files.
    if (name == "area/games.html" || name == "search/0001.js") {
      EXPECT_NE(inode.first, first[name].first) << name;
    } else if (name == "area/utils.html") {
      EXPECT_EQ(inode.first, first[name].first) << name;
    }
  }
  ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "fresh"}).code, 0);
  EXPECT_EQ(fixture::treeOf(board.dir / "www"), fixture::treeOf(board.dir / "fresh"));
}

// Killed, or ended by a signal it takes while its pages are written on their own threads,
// a run leaves yesterday's site; one it takes removes its half-written site itself.
// This process and the runs it starts held to the first processor it may run on, as long
// as the object lives: there the forms are made on the list's own thread.
class OneProcessor {
 public:
  OneProcessor() {
    sched_getaffinity(0, sizeof all_, &all_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &all_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof all_, &all_); }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

 private:
  cpu_set_t all_{};
};

// Killed, ended or broken off while it writes tonight's site, with the forms on threads of
// their own or on the list's (one processor), a run leaves yesterday's site as it was.
TEST(WebSite, AKilledRunLeavesYesterdaysSite) {
  Board board;
  std::vector<std::string> args{"/CC:\\BBS\\VORN.CFG", "--web=" + board.dir / "www"};
  auto yesterday = [&] {
    writeSiteBoard(board, 60000);
    ASSERT_EQ(board.run(args).code, 0);
    writeSiteBoard(board, 40000);  // tonight's site would be shorter
  };
  yesterday();
  std::string index = site(board, "index.html");
  std::string last = site(board, "area/games.31.html");
  // The pages are written beside the list, which runs a few pages ahead: the rounds stay in
  // the first half of the site (tonight's has 26 files in area/), and the
  // signal goes only while the new site is still being written, so that a loaded machine's
  // late signal still finds the run writing it. A run that ended before its signal came, or
  // that had put its outputs in place when it came, has tested nothing: the round is run
  // again on yesterday's site made anew.
  auto interrupted = [&](int signal, int kill) {
    fixture::RunResult result;
    for (int attempt = 0; attempt < 5; ++attempt) {
      result = fixture::runProgramInterrupted(
          VORN_BINARY, board.dir.path(), args, board.environment(),
          [&](pid_t pid) {
            // Once the new site has some pages, later at each round.
            std::string own = board.dir / (".www.vorn-" + std::to_string(pid) + "-0/area");
            std::error_code error;
            auto it = std::filesystem::directory_iterator(own, error);
            int pages = 0;
            for (; !error && it != std::filesystem::directory_iterator(); ++it) ++pages;
            return pages > kill * 2 && pages <= kill * 2 + 8;
          },
          signal);
      if (result.code != 0 && site(board, "index.html") == index) break;
      yesterday();
    }
    return result;
  };
  for (bool one : {false, true}) {
    std::optional<OneProcessor> pinned;
    if (one) pinned.emplace();
    for (int signal : {SIGKILL, SIGTERM, SIGINT}) {
      for (int kill = 0; kill < (signal == SIGKILL ? 5 : 3); ++kill) {
        fixture::RunResult result = interrupted(signal, kill);
        std::string at =
            std::to_string(one) + " " + std::to_string(signal) + " " + std::to_string(kill);
        // A break ends the run as the list's own break does.
        EXPECT_EQ(result.code, signal == SIGINT ? 255 : 128 + signal) << at;
        EXPECT_EQ(site(board, "index.html"), index) << at;
        EXPECT_EQ(site(board, "area/games.31.html"), last) << at;
        EXPECT_FALSE(std::filesystem::exists(board.dir / "www/area/games.32.html")) << at;
        if (signal != SIGKILL) {
          EXPECT_EQ(fixture::leftoversIn(board.dir.path()), std::vector<std::string>{}) << at;
        }
      }
    }
  }
  ASSERT_EQ(board.run(args).code, 0);
  EXPECT_FALSE(std::filesystem::exists(board.dir / "www/area/games.31.html"));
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
<iframe id="area" src="www/area/utils.html"></iframe>
<iframe id="found" src="www/index.html#q=hostile"></iframe>
<iframe id="none" src="www/area/games.2.html#q=zzzz"></iframe>
<iframe id="paged" src="www/index.html#q=game%20number%202099"></iframe>
<iframe id="wild" src="www/index.html#q=G20%3F9.ZIP"></iframe>
<iframe id="star" src="www/index.html#q=*.ZIP"></iframe>
<iframe id="target" src="www/area/games.2.html#G2099.ZIP"></iframe>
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
    b.setAttribute('data-wild',hits(document.getElementById('wild').contentDocument));
    var s=document.getElementById('star').contentDocument;
    b.setAttribute('data-star',hits(s)+' '+s.querySelector('#hits button').textContent);
    s.querySelector('#hits button').click();
    b.setAttribute('data-all',hits(s));
    var t=document.getElementById('target').contentDocument.querySelector(':target');
    b.setAttribute('data-target',t?t.cells[0].textContent:'none');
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
  // A hit leads to its file's row, by the name the row is known by.
  EXPECT_EQ(fixture::domAttribute(body, "data-first"), "area/utils.html#HOSTILE0.ZIP");
  EXPECT_EQ(fixture::domAttribute(body, "data-box"), "hostile");
  EXPECT_EQ(fixture::domAttribute(body, "data-none"), "no match/0");
  EXPECT_EQ(fixture::domAttribute(body, "data-paged"), "1 match/1 area/games.2.html#G2099.ZIP");
  // * and ? as callers type them; past the first 200 hits, the rest on asking.
  EXPECT_EQ(fixture::domAttribute(body, "data-wild"), "10 matches/10");
  EXPECT_EQ(fixture::domAttribute(body, "data-star"), "2105 matches/200 Show 1905 more");
  EXPECT_EQ(fixture::domAttribute(body, "data-all"), "2105 matches/2105");
  EXPECT_EQ(fixture::domAttribute(body, "data-target"), "G2099.ZIP");
  EXPECT_EQ(fixture::domAttribute(body, "data-scripts"), "2");  // the site's own two, no other

  std::string kept = std::string(VORN_BINARY_DIR) + "/artifacts";
  std::filesystem::create_directories(kept);
  std::string shot = fixture::chromiumCommand() +
                     " --hide-scrollbars --virtual-time-budget=3000 --window-size=1280,900 "
                     "--screenshot=" +
                     kept + "/web-site-index.png 'file://" + board.dir / "www/index.html#q=game'" +
                     " >/dev/null 2>&1";
  EXPECT_EQ(std::system(shot.c_str()), 0);
}

// A query loads only the search's shards whose text holds every run of three characters
// of its own: a rare name one shard, a text no shard holds none at all; a query too short
// for a run, or one every shard holds, all of them. Wildcards and case are as before.
TEST(WebSite, AQueryLoadsOnlyTheShardsThatCanMatch) {
  if (!fixture::haveDevTools()) {
    GTEST_SKIP() << "chromium or python3-websocket is not installed (scripts/install-deps)";
  }
  Board board;
  board.host({"C:\\BBS\\DATA\\", "Shards", "555-0142", "Morgan Quill", {}});
  // Three areas of one page each, whose extended lines make each page a shard of its own.
  const char* prefixes[] = {"ALF", "BRV", "CHL"};
  std::vector<fixture::Area> areas;
  std::vector<std::vector<std::string>> extended;
  for (int a = 0; a < 3; ++a) {
    std::string dirName = std::string("AREA") + std::to_string(a + 1);
    areas.push_back(
        {std::string(prefixes[a]) + " files", dirName, "C:\\FILES\\" + dirName + "\\", 0, 0, 0});
    std::vector<fixture::FileEntry> files;
    for (int i = 0; i < 1800; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%s%05d.ZIP", prefixes[a], i);
      files.push_back({paddedName(name), "File " + std::to_string(i), 0, 0, 4096, "Sam", "01/01/96",
                       fixture::dayOf(1996, 1, 1), static_cast<std::int32_t>(extended.size())});
      extended.push_back(
          std::vector<std::string>(9, "lorem ipsum dolor sit amet, consectetur adipisci"));
    }
    board.dirFile(dirName + ".DIR", files);
  }
  board.areas(areas);
  board.extended(extended);
  ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "www"}).code, 0);
  ASSERT_TRUE(std::filesystem::exists(board.dir / "www/search/0003.js"));
  const char probe[] = R"(new Promise(function(done){
  (function wait(){
    var count=document.querySelector("#hits .count");
    if(!count||/so far|searching/.test(count.textContent)){setTimeout(wait,20);return;}
    done(count.textContent+" "+Array.prototype.map.call(document.scripts,function(s){
      return (s.getAttribute("src")||"").replace(/^search[/]/,"");}).filter(function(s){
      return s!=="index.js"&&s!=="site.js";}).join(" "));
  })();
}))";
  std::vector<std::string> urls;
  for (const char* query : {"brv00042", "bRv0004%3F", "zzzq", "LOREM%20IPSUM", "e", "*1799.zip"}) {
    urls.push_back("file://" + board.dir / "www/index.html#q=" + query);
  }
  std::vector<std::string> found = fixture::evalInPages(probe, urls, board.dir / "probe.out");
  EXPECT_EQ(found, (std::vector<std::string>{
                       R"("1 match grams.js 0002.js")",
                       R"("10 matches grams.js 0002.js")",
                       R"("no match grams.js")",
                       R"("5400 matches grams.js 0001.js 0002.js 0003.js")",
                       R"("5400 matches grams.js 0001.js 0002.js 0003.js")",
                       R"("3 matches grams.js 0001.js 0002.js 0003.js")",
                   }));
}

// A board whose users wrote markup, script ends, comment and CDATA openers, quotes of every
// kind and line ends into every text the outputs show: the board's name, the sysop, an
// area's name, descriptions and their extended lines, an uploader, the header and footer.
void writeHostileBoard(Board& board) {
  board.host({"C:\\BBS\\DATA\\", "<b class=pwned>B</b>", "555-0142", "<i class=pwned>S</i>", {}});
  board.areas({{"<u class=pwned>|12A</u>", "UTILS", "C:\\FILES\\UTILS\\", 0, 0, 0}});
  const std::uint16_t today = fixture::dayOf(1997, 3, 7);
  const std::string texts[] = {"</script><script>pwned=1</script>", "<img src=x onerror=pwned=1>",
                               "<!-- ]]> \"dq\" 'sq' `bt` ${pwned=1} -->",
                               "\xE2\x80\xA8 \x85 \r\n\x0b &amp; &#60;b class=pwned>"};
  std::vector<fixture::FileEntry> files;
  for (int i = 0; i < 4; ++i) {
    files.push_back({paddedName("A&B'" + std::to_string(i) + ".ZIP"), texts[i], 0, 1, 2048,
                     "\"><b class=pwned>", "03/07/97", today, i == 1 ? 0 : -1});
  }
  board.dirFile("UTILS.DIR", files);
  board.extended({{"<script>pwned=1</script>", "<svg onload=pwned=1>"}});
  fixture::writeFile(board.c("BBS/HEADER.TXT"),
                     std::string("<script>pwned=1</script>\r\n\x1b[1;31m<img src=x onerror=pwned=1>"
                                 "\x1b[0m\r\n"));
  fixture::writeFile(board.c("BBS/FOOTER.TXT"),
                     std::string("</pre><img src=x onerror=pwned=1>\r\n"));
  board.config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "C:\\BBS\\HEADER.TXT", "C:\\BBS\\FOOTER.TXT",
                "C:\\BBS\\AREAS.DAT"});
}

// What a page of either output does with the hostile board in a real browser, once its
// search (asked for in the URL's fragment) is through: nothing of the board's text became an
// element, a handler or a script, and the texts show as they were written.
const char kInertProbe[] = R"(new Promise(function(done){
  var query=(/q=(.*)/.exec(location.hash)||[])[1],filter=document.getElementById("filter");
  if(query&&filter){filter.value=decodeURIComponent(query);filter.dispatchEvent(new Event("input"));}
  function shownRows(){
    return Array.prototype.filter.call(document.querySelectorAll("main tbody tr"),function(r){
      return !r.hidden&&!r.closest("[hidden]");}).length;
  }
  function report(){
    var hits=document.getElementById("hits");
    done({page:location.pathname.replace(/.*\//,"")+location.hash,
      ran:typeof window.pwned!=="undefined",
      elements:document.querySelectorAll(".pwned,img,svg,iframe,object,embed,[onerror],[onload]").length,
      scripts:Array.prototype.map.call(document.scripts,function(s){
        return s.getAttribute("src")||"inline";}).join(" "),
      text:document.body.textContent.indexOf("<img src=x onerror=pwned=1>")>=0,
      hits:hits&&!hits.hidden?hits.querySelectorAll("li").length:filter&&query?shownRows():-1});
  }
  (function wait(){
    var count=document.querySelector("#hits .count"),found=document.getElementById("found");
    var going=query&&(filter?found.textContent==="":!count||/so far|searching/.test(count.textContent));
    if(going)setTimeout(wait,20);else report();
  })();
}))";

// Every page of the site and the single page in a real browser, the search run over the
// hostile texts in both, and the feed read by a feed reader: the texts stay text.
TEST(WebSite, HostileTextsAreInertInABrowser) {
  if (!fixture::haveDevTools()) {
    GTEST_SKIP() << "chromium or python3-websocket is not installed (scripts/install-deps)";
  }
  Board board;
  writeHostileBoard(board);
  fixture::RunResult result = board.runWithConfig(
      {"/U", "/P", "/N", "--web=" + board.dir / "www", "--html=" + board.dir / "list.html",
       "--download-url=https://files.example/{area}/{dir}/{file}"});
  ASSERT_EQ(result.code, 0) << result.out << result.err;
  std::vector<std::string> urls;
  for (const std::string& name : siteFiles(board)) {
    if (name.size() > 5 && name.substr(name.size() - 5) == ".html") {
      urls.push_back("file://" + board.dir / ("www/" + name));
    }
  }
  urls.push_back("file://" + board.dir / "www/index.html#q=pwned");
  urls.push_back("file://" + board.dir / "www/area/utils.html#q=%3Cimg");
  urls.push_back("file://" + board.dir / "list.html");
  urls.push_back("file://" + board.dir / "list.html#q=pwned");
  std::vector<std::string> found = fixture::evalInPages(kInertProbe, urls, board.dir / "probe.out");
  // The search loads the index's shard, a script of the site's own.
  std::vector<std::string> expected = {
      R"({"page": "utils.html", "ran": false, "elements": 0, "scripts": "../search/index.js ../site.js", "text": true, "hits": -1})",
      R"({"page": "index.html", "ran": false, "elements": 0, "scripts": "search/index.js site.js", "text": true, "hits": -1})",
      R"({"page": "new.html", "ran": false, "elements": 0, "scripts": "search/index.js site.js", "text": true, "hits": -1})",
      R"({"page": "index.html#q=pwned", "ran": false, "elements": 0, "scripts": "search/grams.js search/0001.js search/index.js site.js", "text": true, "hits": 4})",
      R"({"page": "utils.html#q=%3Cimg", "ran": false, "elements": 0, "scripts": "../search/grams.js ../search/0001.js ../search/index.js ../site.js", "text": true, "hits": 1})",
      R"({"page": "list.html", "ran": false, "elements": 0, "scripts": "inline", "text": true, "hits": -1})",
      R"({"page": "list.html#q=pwned", "ran": false, "elements": 0, "scripts": "inline", "text": true, "hits": 4})",
  };
  EXPECT_EQ(found, expected) << site(board, "index.html");

  if (!haveFeedparser()) {
    GTEST_SKIP() << "python3-feedparser is not installed: the feed was not parsed";
  }
  EXPECT_EQ(feedRead(board,
                     "print(f.bozo, f.feed.title, f.feed.author); "
                     "[print(e.title, repr(e.summary)) for e in f.entries]"),
            "False New files of <b class=pwned>B</b> <i class=pwned>S</i>\n"
            "A&B'0.ZIP: </script><script>pwned=1</script> 'OFFLINE, 1997-03-07, uploaded by "
            "\"><b class=pwned>. </script><script>pwned=1</script>'\n"
            "A&B'1.ZIP: <img src=x onerror=pwned=1> 'OFFLINE, 1997-03-07, uploaded by "
            "\"><b class=pwned>. <img src=x onerror=pwned=1>'\n"
            "A&B'2.ZIP: <!-- ]]> \"dq\" 'sq' `bt` ${pwned=1} --> 'OFFLINE, 1997-03-07, uploaded "
            "by \"><b class=pwned>. <!-- ]]> \"dq\" \\'sq\\' `bt` ${pwned=1} -->'\n"
            "A&B'3.ZIP: \u0393\u00c7\u00bf \u00e0 \u266a\u25d9\u2642 &amp; &#60;b class=pwned> "
            "'OFFLINE, 1997-03-07, uploaded by \"><b class=pwned>. \u0393\u00c7\u00bf \u00e0 "
            "\u266a\u25d9\u2642 &amp; &#60;b class=pwned>'\n");
}

// Every kind of page as a caller's browser and the Nu HTML Checker take it: axe-core in
// chromium finds no violation at a desktop's width and at a phone's, where no page scrolls
// sideways, and the checker finds no error: the index, an area's page and a split area's
// later one, new.html with files and without, and the index with a search's results shown.
TEST(WebSite, EveryPageKindPassesTheCheckers) {
  std::string npm = std::string(VORN_SOURCE_DIR) + "/build-npm/node_modules";
  std::string axe = npm + "/axe-core/axe.min.js", vnu = npm + "/vnu-jar/build/dist/vnu.jar";
  if (!fixture::haveDevTools() || !std::filesystem::exists(axe) || !std::filesystem::exists(vnu) ||
      std::system("command -v java >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "chromium, java, axe-core or vnu-jar missing (scripts/install-deps)";
  }
  Board board;
  writeSiteBoard(board, 2100);
  ASSERT_EQ(board
                .runWithConfig(
                    {"/U", "/N", "/*10", "--web=" + board.dir / "www", "--download-url=/c/{path}"})
                .code,
            0);
  // A year later nothing is new.
  ASSERT_EQ(board
                .run({"/CC:\\BBS\\VORN.CFG", "--web=" + board.dir / "later"},
                     {"SOURCE_DATE_EPOCH=889228800"})
                .code,
            0);
  ASSERT_NE(site(board, "../later/new.html").find("No file is new"), std::string::npos);
  std::vector<std::string> pages{"www/index.html", "www/area/utils.html", "www/area/games.2.html",
                                 "www/new.html", "later/new.html"};
  for (int width : {1280, 390}) {
    std::string command = "cd " + std::string(VORN_SOURCE_DIR) +
                          "/tools && /usr/bin/python3 page_checks.py " + axe + " " +
                          std::to_string(width);
    for (const std::string& page : pages) command += " file://" + board.dir / page;
    command += " 'file://" + board.dir / "www/index.html#q=game" + "' >" + board.dir / "axe.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(fixture::readFile(board.dir / "axe.txt"), "") << "at " << width << " px";
  }
  std::string checked = "java -jar " + vnu + " --errors-only";
  for (const std::string& page : pages) checked += " " + board.dir / page;
  checked += " >" + board.dir / "vnu.txt" + " 2>&1";
  EXPECT_EQ(std::system(checked.c_str()), 0) << fixture::readFile(board.dir / "vnu.txt");
  EXPECT_EQ(fixture::readFile(board.dir / "vnu.txt"), "");
}

// The sort headings from the keyboard: Tab reaches them, Enter and Space sort, and each says
// its order to a screen reader.
TEST(WebSite, SortingWorksFromTheKeyboard) {
  if (!fixture::haveDevTools()) GTEST_SKIP() << "chromium or python3-websocket is not installed";
  Board board;
  writeSiteBoard(board);
  ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "www"}).code, 0);
  const char probe[] = R"((function(){
  function names(){return Array.prototype.map.call(document.querySelectorAll("tbody tr"),
    function(r){return r.cells[0].textContent;}).join(" ");}
  function key(th,k){th.focus();th.dispatchEvent(new KeyboardEvent("keydown",{key:k,bubbles:true}));}
  var size=document.querySelector("th[data-sort=number]");
  var before=size.getAttribute("aria-sort")+" "+size.tabIndex;
  key(size,"Enter");var up=size.getAttribute("aria-sort")+" "+names();
  key(size," ");var down=size.getAttribute("aria-sort")+" "+names();
  return [before,up,down,document.activeElement===size].join("|");
})())";
  std::vector<std::string> found = fixture::evalInPages(
      probe, {"file://" + board.dir / "www/area/utils.html"}, board.dir / "probe.out");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0],
            "\"none 0|ascending HOSTILE0.ZIP HOSTILE1.ZIP HOSTILE2.ZIP TOOLS.ZIP|descending "
            "TOOLS.ZIP HOSTILE0.ZIP HOSTILE1.ZIP HOSTILE2.ZIP|true\"");
}

// ANSI art as a header file: what a screenshot of the site's index shows, cell by cell (its
// glyph, its background, its glyph's colour), against the screen libvterm shows for the same
// bytes. The screenshot is kept among the artefacts.
TEST(WebSite, AnAnsiHeaderShowsAsATerminalShowsIt) {
  if (!fixture::haveDevTools()) {
    GTEST_SKIP() << "chromium or python3-websocket is not installed (scripts/install-deps)";
  }
  const std::string frame(20, '\xCD');
  const std::string art =
      "\x1b[1;33;44m\xC9" + frame + "\xBB\x1b[0m\r\n" +
      "\x1b[1;33;44m\xBA\x1b[1;37m   The Lighthouse   \x1b[1;33m\xBA\x1b[0m  \x1b[31m\xDB\xDB"
      "\x1b[1;32m\xB2\xB2\x1b[0;34m\xB1\xB1\x1b[35m\xB0\xB0\x1b[0m\r\n" +
      "\x1b[1;33;44m\xC8" + frame + "\xBC\x1b[0m  \x1b[36mcyan \x1b[1mbright cyan\x1b[0m\r\n" +
      "\x1b[37;41m red \x1b[30;42m green \x1b[35;46m cyan \x1b[33;40m brown\x1b[0m\r\n" +
      "\x1b[5;1;31mBlink\x1b[0m back\x1b[4D\x1b[1;36mBACK\x1b[0m\r\n" +
      "\x1b[2A\x1b[40C\x1b[1;35;47m*moved*\x1b[0m\r\n";
  Board board;
  writeSiteBoard(board);
  fixture::writeFile(board.c("BBS/HEADER.ANS"), art);
  board.config(
      {"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "C:\\BBS\\HEADER.ANS", "", "C:\\BBS\\AREAS.DAT"});
  ASSERT_EQ(board.runWithConfig({"--web=" + board.dir / "www"}).code, 0);

  // The same bytes on a terminal, its glyphs turned into UTF-8 as the terminal reads them.
  std::string utf8;
  for (char c : art) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      console::appendGlyph(utf8, byte);
    }
  }
  fixture::writeFile(board.dir / "art.txt", utf8);
  fixture::TerminalRun terminal =
      fixture::runOnTerminal("/bin/cat", board.dir.path(), {board.dir / "art.txt"}, {});
  ASSERT_EQ(terminal.code, 0) << terminal.output;

  std::string kept = std::string(VORN_BINARY_DIR) + "/artifacts";
  std::filesystem::create_directories(kept);
  std::string command = fixture::devToolsCommand() + " cells 'file://" +
                        board.dir / "www/index.html' 'pre.art' " + kept + "/ansi-header.png >" +
                        board.dir / "cells.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The page's sixteen colours are the PC's.
  const char* const kPalette[16] = {
      "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
      "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
  std::set<std::pair<int, int>> shown;
  std::ifstream cells(board.dir / "cells.txt");
  fixture::FailingRows failing;
  int row = 0, column = 0;
  std::string glyph, background, foreground;
  while (cells >> row >> column >> glyph >> background >> foreground) {
    shown.insert({row, column});
    ASSERT_LT(row, static_cast<int>(terminal.rows.size()));
    ASSERT_LT(column, static_cast<int>(terminal.rows[row].size()));
    const fixture::ScreenCell& cell = terminal.rows[row][column];
    int ink = (cell.attribute & 0x0F) | (cell.bold ? 8 : 0);
    int paper = (cell.attribute >> 4) & 7;
    char code[8];
    std::snprintf(code, sizeof code, "%04x", static_cast<unsigned>(cell.glyph));
    std::string want = std::string(code) + " " + kPalette[paper] + " " +
                       (cell.glyph == U' ' ? std::string("-") : kPalette[ink]);
    // Under a full block the screenshot has no background to show.
    if (background == "?") background = kPalette[paper];
    std::string got = glyph + " " + background + " " + foreground;
    if (got != want) {
      failing.add("row " + std::to_string(row) + " column " + std::to_string(column) +
                  ": the page shows " + got + ", the terminal " + want);
    }
  }
  EXPECT_EQ(failing.count, 0) << failing.first;
  // What the page leaves out is blank on the plain background.
  for (std::size_t r = 0; r < terminal.rows.size(); ++r) {
    for (std::size_t c = 0; c < terminal.rows[r].size(); ++c) {
      if (shown.count({static_cast<int>(r), static_cast<int>(c)}) != 0) continue;
      const fixture::ScreenCell& cell = terminal.rows[r][c];
      EXPECT_TRUE(cell.glyph == U' ' && (cell.attribute & 0x70) == 0) << r << ":" << c;
    }
  }
  EXPECT_GT(shown.size(), 150U);
}

}  // namespace
