/*
 * Runs listAreaFiles over a .DIR of three records in a temporary directory and checks what reaches
 * Progress: the area with its record count, then a running number for each record. The fixture
 * keeps the settings and totals, and builds an AreaContext around them for the length of one call.
 */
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

// The list's pass over an area, nothing listening.
class SectionTest : public ::testing::Test {
 protected:
  void written(const std::function<void(AreaContext&)>& write) {
    ExtendedFile extended;
    NoListEvents events;
    AreaContext context{settings, totals, extended, *progress, events};
    write(context);
  }
  fixture::TempDir dir;
  platform::DiskFiles files;
  run::RunSettings settings;
  run::RunTotals totals;
  NoProgress noProgress;
  // Dereferenced when written() builds the context, so a test must point it at its recorder before
  // that call.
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
  // Ends in a separator so that names are looked up inside the directory. None of the three
  // archives is written there, yet areaFiles comes to 3, for listFile counts offline records too.
  area.DownloadPath = dir.path() + "/";
  ProgressRecorder recorder;
  progress = &recorder;
  written([&](AreaContext& c) {
    // A failed ASSERT_EQ leaves just this lambda. The extended file's count stays at -1, so
    // extendedLinesOf reads nothing from it.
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

}  // namespace
}  // namespace listing
