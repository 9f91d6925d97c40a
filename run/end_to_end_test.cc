// Whole runs of the program on boards written by the fixture builder: the list it writes,
// byte for byte, what it says on the console and its exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "console/glyphs.h"
#include "tools/board_fixture.h"
#include "tools/run_vorn.h"

namespace {

using fixture::Area;
using fixture::FileEntry;
using fixture::paddedName;

constexpr const char* k7March1997 = "SOURCE_DATE_EPOCH=857692800";

// Expected lists are kept as UTF-8 text with LF line ends so that they can be read and
// reviewed; this turns them into the list's code page 437 bytes and CR LF.
std::string listBytes(const std::string& utf8) {
  static const std::map<char32_t, char> codes = [] {
    std::map<char32_t, char> m;
    for (int c = 255; c >= 1; --c) m[console::glyphOf(static_cast<std::uint8_t>(c))] = static_cast<char>(c);
    return m;
  }();
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    char32_t c;
    std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    c = n == 1 ? b : (b & (0xFF >> (n + 1)));
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    i += n;
    if (c == '\n') {
      out += "\r\n";
    } else {
      out += codes.at(c);
    }
  }
  return out;
}

std::string expectedFile(const std::string& name) {
  return listBytes(fixture::readFile(std::string(VORN_SOURCE_DIR) + "/run/testdata/" + name));
}

const std::string kRule = std::string(79, '\xC4');

class Board {
 public:
  Board() {
    host({"C:\\BBS\\DATA\\", "Example Board", "555-0100", "Example Sysop", {}});
    config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "", "", ""});
    fixture::writeFile(c("BBS/DATA/EXTENDED.DAT"), fixture::Bytes());
  }

  std::string c(const std::string& path) const { return dir / ("c/" + path); }
  void host(const fixture::HostMain& record) {
    fixture::writeFile(c("BBS/QUENDRAL.DAT"), fixture::hostMainBytes(record));
  }
  void config(const std::vector<std::string>& lines) {
    fixture::writeFile(c("BBS/VORN.CFG"), fixture::crlfLines(lines));
  }
  void areas(const std::vector<Area>& entries) {
    fixture::writeFile(c("BBS/AREAS.DAT"), fixture::areaEntriesBytes(entries));
  }
  void dirFile(const std::string& name, const std::vector<FileEntry>& entries) {
    fixture::writeFile(c("BBS/DATA/" + name), fixture::fileRecordsBytes(entries));
  }
  void extended(const std::vector<std::vector<std::string>>& records, int lines = 9) {
    fixture::Bytes all;
    for (const auto& r : records) {
      fixture::Bytes one = fixture::extendedRecordBytes(r, lines);
      all.insert(all.end(), one.begin(), one.end());
    }
    fixture::writeFile(c("BBS/DATA/EXTENDED.DAT"), all);
  }
  void file(const std::string& path, std::size_t size) {
    fixture::writeFile(c(path), std::string(size, 'f'));
  }

  fixture::RunResult run(std::vector<std::string> args, std::vector<std::string> env = {}) const {
    env.push_back("VORN_DRIVE_C=" + dir / "c");
    bool pinned = false;
    for (const std::string& e : env) pinned = pinned || e.rfind("SOURCE_DATE_EPOCH=", 0) == 0;
    if (!pinned) env.push_back(k7March1997);
    return fixture::runProgram(VORN_BINARY, dir.path(), args, env);
  }
  fixture::RunResult runWithConfig(std::vector<std::string> args) const {
    args.insert(args.begin(), "/CC:\\BBS\\VORN.CFG");
    return run(args);
  }
  std::string list() const { return fixture::readFile(c("BBS/ALLFILES.TXT")); }

  fixture::TempDir dir;
};

// The examples of the document the list follows, run end to end.
TEST(EndToEnd, HeaderBoxAndLegendOfTheExampleBoard) {
  Board board;
  board.host({"C:\\BBS\\DATA\\", "Example Board", "555-0100", "Example Sysop",
              {{1, 100, 200, 0}, {2, 300, 400, 5}}});
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\", 0, 1, 0}});
  board.dirFile("UTILS.DIR", {});
  fixture::RunResult result = board.runWithConfig({"/*7"});
  ASSERT_EQ(result.code, 0) << result.out;
  std::string expected = expectedFile("header_example.txt");
  std::string list = board.list();
  ASSERT_GE(list.size(), expected.size());
  EXPECT_EQ(list.substr(0, expected.size()), expected);
  EXPECT_EQ(list.substr(expected.size(), 2), "\r\n");  // the first area heading's empty line
}

TEST(EndToEnd, AreaSectionAndGrandTotalsOfTheExampleArea) {
  Board board;
  board.areas({{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0}});
  board.dirFile("UTILS.DIR",
                {{paddedName("TOOLS.ZIP"), "Disk and file tools for the sysop", 0, 0,
                  1582 * 128 + 78, "Example User", "02/28/97", fixture::dayOf(1997, 2, 28), 0},
                 {paddedName("README.TXT"), "Read this first", 0, 0, 2000, "Another User",
                  "01/15/97", fixture::dayOf(1997, 1, 15), -1}});
  board.extended({{"Second line of the description"}});
  board.file("FILES/UTILS/TOOLS.ZIP", 1582 * 128 + 78);
  fixture::RunResult result = board.runWithConfig({"/U", "/*7"});
  ASSERT_EQ(result.code, 0) << result.out;
  // Unlike the printed example, README.TXT has its info line too: /U puts one under every
  // listed file, new or not.
  std::string section = expectedFile("area_example.txt");
  EXPECT_NE(board.list().find(kRule + "\r\n\r\n" + section + kRule + "\r\n"), std::string::npos)
      << board.list();
}

}  // namespace
