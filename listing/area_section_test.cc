#include "listing/area_section.h"

#include <gtest/gtest.h>

#include <functional>

#include "hostfiles/share_mode.h"
#include "platform/disk_files.h"
#include "platform/dos_path.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace listing {
namespace {

// The section writers into a real list file, read back line by line.
class SectionTest : public ::testing::Test {
 protected:
  std::vector<std::string> written(const std::function<void(AreaContext&)>& write) {
    platform::TextWriter list;
    EXPECT_EQ(list.create(files, dir / "list.txt"), 0);
    ExtendedFile extended;
    NoListEvents events;
    AreaContext context{files, list, settings, totals, extended, *progress, events};
    write(context);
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
  run::RunTotals totals;
  NoProgress noProgress;
  Progress* progress = &noProgress;
};

// What the list loop reports, in order: "area NAME of N", then "record K" per record.
class ProgressRecorder : public Progress {
 public:
  void areaBegins(std::string_view dirName, std::int32_t records) override {
    calls.push_back("area " + std::string(dirName) + " of " + std::to_string(records));
  }
  void recordRead(std::int32_t read) override { calls.push_back("record " + std::to_string(read)); }
  std::vector<std::string> calls;
};

TEST_F(SectionTest, EveryRecordReadIsReportedAfterItsArea) {
  fixture::writeFile(dir / "UTILS.DIR",
                     fixture::fileRecordsBytes(
                         {{fixture::paddedName("A.ZIP"), "a", 0, 0, 10, "U", "01/01/97", 1, -1},
                          {fixture::paddedName("B.ZIP"), "b", 0, 0, 10, "U", "01/01/97", 1, -1},
                          {fixture::paddedName("C.ZIP"), "c", 0, 0, 10, "U", "01/01/97", 1, -1}}));
  fixture::writeFile(dir / "EXTENDED.DAT", std::string());
  hostfiles::AreaEntry area;
  area.DirName = "UTILS";
  area.DownloadPath = dir.path() + "/";
  ProgressRecorder recorder;
  progress = &recorder;
  written([&](AreaContext& c) {
    ASSERT_EQ(hostfiles::openHostFile(files, c.extended.file, dir.path(), "EXTENDED.DAT", 459,
                                      hostfiles::kShareReading),
              0);
    hostfiles::RecordFile records;
    ASSERT_EQ(hostfiles::openHostFile(files, records, dir.path(), "UTILS.DIR",
                                      hostfiles::kFileRecordSize, hostfiles::kShareReading),
              0);
    listAreaFiles(c, area, records, DownloadDirectory(files, area.DownloadPath));
  });
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"area UTILS of 3", "record 1", "record 2", "record 3"}));
  EXPECT_EQ(totals.areaFiles, 3);
}

TEST_F(SectionTest, HeadingOfArea7) {
  totals.areaNumber = 7;
  hostfiles::AreaEntry area;
  area.AreaName = "UPLOADS";
  area.NoRatio = true;
  std::vector<std::string> lines = written([&](AreaContext& c) { writeAreaHeading(c, area); });
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[2],
            "\xB3[    7] UPLOADS" + std::string(29 + 14, ' ') + "Flags: [NR] /      \xB3");
  EXPECT_EQ(lines[2].size(), 79u);
  EXPECT_EQ(lines[1], "\xDA" + std::string(77, '\xC4') + "\xBF");
  EXPECT_EQ(lines[4],
            "[ filename ] [size ] [ date ]  [ description...                               ]");
  EXPECT_EQ(lines[5], std::string(12, '\xC4') + " " + std::string(7, '\xC4') + " " +
                          std::string(8, '\xC4') + "  " + std::string(48, '\xC4'));

  totals.areaNumber = 123456;  // an area number longer than its five columns
  area.AreaName = std::string(40, 'N');
  lines = written([&](AreaContext& c) { writeAreaHeading(c, area); });
  EXPECT_EQ(lines[2].substr(0, 10), "\xB3[123,456]");
  EXPECT_EQ(lines[2].size(), 1 + 1 + 7 + 2 + 35 + 34u);
}

TEST_F(SectionTest, TotalsBoxes) {
  totals.areaNumber = 12;
  std::vector<std::string> lines = written([&](AreaContext& c) {
    writeTotals(c, 1234, 123456, "Total Files", true);
    writeTotals(c, 1, 0, "Directory Totals", false);
    writeTotals(c, 1, 1, std::string(70, 'L'), false);
  });
  ASSERT_EQ(lines.size(), 9u);
  std::string grand = "   Total Files : 1,234 files in 12 file areas totaling 123.456 megs.";
  EXPECT_EQ(lines[1], "\xB3" + grand + std::string(77 - grand.size(), ' ') + "\xB3");
  EXPECT_EQ(lines[1].size(), 79u);
  EXPECT_EQ(lines[4].substr(0, 45), "\xB3   Directory Totals : 1 files totaling 0k.  ");
  // A text of 74 characters or more still gets one filling space.
  EXPECT_EQ(lines[7].substr(lines[7].size() - 5), "1k. \xB3");
}

}  // namespace
}  // namespace listing
