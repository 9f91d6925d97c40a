/*
 * Tells Cp437List parts of a list, lets a real TextWriter put them on disk and compares the lines
 * read back. The expected lines pin the box characters, the column widths and what happens when a
 * number, a name or a total outgrows its room.
 */
#include "listing/cp437_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/disk_files.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace listing {
namespace {

// The list's form told parts, into a real list file read back line by line.
class Cp437ListTest : public ::testing::Test {
 protected:
  // Closes the list before reading it, so that all its bytes are in the file. Each call creates
  // list.txt again, which lets a test call this twice and see just the second list.
  std::vector<std::string> written(const std::function<void(Cp437List&)>& tell) {
    platform::TextWriter list;
    EXPECT_EQ(list.create(files, dir / "list.txt"), 0);
    Cp437List form(list, settings);
    tell(form);
    list.close();
    std::string bytes = fixture::readFile(dir / "list.txt");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t end = bytes.find("\r\n", at);
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  fixture::TempDir dir;
  platform::DiskFiles files;
  run::RunSettings settings;
};

TEST_F(Cp437ListTest, HeadingOfArea7) {
  hostfiles::AreaEntry area;
  area.AreaName = "UPLOADS";
  area.NoRatio = true;
  std::vector<std::string> lines = written([&](Cp437List& l) { l.areaBegins(area, 7); });
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  // The name and its 29 spaces take 36 columns, the flags 34 with 14 spaces before them: 1 + 1 + 5
  // + 2 + 36 + 34 = 79.
  EXPECT_EQ(lines[2],
            "\xB3[    7] UPLOADS" + std::string(29 + 14, ' ') + "Flags: [NR] /      \xB3");
  EXPECT_EQ(lines[2].size(), 79u);
  EXPECT_EQ(lines[1], "\xDA" + std::string(77, '\xC4') + "\xBF");
  EXPECT_EQ(lines[4],
            "[ filename ] [size ] [ date ]  [ description...                               ]");
  EXPECT_EQ(lines[5], std::string(12, '\xC4') + " " + std::string(7, '\xC4') + " " +
                          std::string(8, '\xC4') + "  " + std::string(48, '\xC4'));

  // An area number longer than its five columns.
  area.AreaName = std::string(40, 'N');
  lines = written([&](Cp437List& l) { l.areaBegins(area, 123456); });
  EXPECT_EQ(lines[2].substr(0, 10), "\xB3[123,456]");
  // The number keeps all 7 of its characters while the 40-letter name is cut to 35, so the line
  // comes to 80.
  EXPECT_EQ(lines[2].size(), 1 + 1 + 7 + 2 + 35 + 34u);
}

TEST_F(Cp437ListTest, TotalsBoxes) {
  std::vector<std::string> lines = written([&](Cp437List& l) {
    l.grandTotals(1234, 12, 123456);
    l.areaEnds(1, 0);
    // Each number is 21 characters with its commas, which makes the text 19 + 21 + 16 + 21 + 2 =
    // 79 long.
    l.areaEnds(1'000'000'000'000'000, 1'000'000'000'000'000);
  });
  ASSERT_GE(lines.size(), 9u);
  std::string grand = "   Total Files : 1,234 files in 12 file areas totaling 123.456 megs.";
  EXPECT_EQ(lines[1], "\xB3" + grand + std::string(77 - grand.size(), ' ') + "\xB3");
  EXPECT_EQ(lines[1].size(), 79u);
  // The trailer follows the grand totals.
  EXPECT_EQ(lines[4].substr(0, 30), " List created using Quendral T");
  // Counted from the end, so that the trailer's length does not matter: two boxes of three lines,
  // their texts at area + 1 and area + 4.
  std::size_t area = lines.size() - 6;
  EXPECT_EQ(lines[area + 1].substr(0, 45), "\xB3   Directory Totals : 1 files totaling 0k.  ");
  // A text of 74 characters or more still gets one filling space.
  EXPECT_EQ(lines[area + 4].substr(lines[area + 4].size() - 5), "0k. \xB3");
}

}  // namespace
}  // namespace listing
