#include "listing/download_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/disk_files.h"
#include "platform/dos_path.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace listing {
namespace {

TEST(DownloadDirectory, OnlinePlainNamesOnly) {
  fixture::TempDir dir;
  fixture::writeFile(dir / "files/tools.zip", std::string("x"));
  fixture::writeFile(dir / "files/to.zip", std::string("x"));
  fixture::writeFile(dir / "secret.txt", std::string("x"));
  platform::DiskFiles files;
  std::string downloads = dir / "files/";
  const std::pair<std::string, bool> cases[] = {
      {"TOOLS   .ZIP", true},
      {"tools.zip", true},
      {"MISSING .ZIP", false},
      {"..\\SECRET.TXT", false},  // names that lead out of the directory are offline
      {"../secret.txt", false},
      {"C:SECRET.TXT", false},
      {"..", false},
      {"*.*", false},  // a pattern is no name
      {"            ", false},
      {"TO .ZIP", true},        // a space in a name shorter than a word
      {"ABCDEFGHI/JK", false},  // a separator only in the last, overlapping word
      {"TOOLS.ZI:", false},
  };
  for (const auto& [name, online] : cases)
    EXPECT_EQ(isOnline(files, downloads, name), online) << name;
  // No separator is put between the two: the download path should end in one.
  EXPECT_FALSE(isOnline(files, dir / "files", "TOOLS   .ZIP"));
}

// Which files are on line is what the download directory held when the area began.
TEST(DownloadDirectory, TheListingReadWhenTheAreaStartsIsTheTruth) {
  fixture::TempDir dir;
  fixture::writeFile(dir / "files/tools.zip", std::string("x"));
  platform::DiskFiles files;
  DownloadDirectory downloads(files, dir / "files/");
  fixture::writeFile(dir / "files/late.zip", std::string("x"));
  EXPECT_TRUE(downloads.holds("TOOLS   .ZIP"));
  EXPECT_FALSE(downloads.holds("LATE    .ZIP"));  // uploaded while the area was listed
  // A later run, with a disk of its own, sees it.
  platform::DiskFiles later;
  EXPECT_TRUE(DownloadDirectory(later, dir / "files/").holds("LATE    .ZIP"));
  // Without its final separator the path's last part begins the name.
  EXPECT_TRUE(DownloadDirectory(later, dir / "files/to").holds("OLS     .ZIP"));
  EXPECT_FALSE(DownloadDirectory(later, dir / "nowhere/").holds("TOOLS   .ZIP"));
}

}  // namespace
}  // namespace listing
