#include "platform/disk_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace platform {
namespace {

// A tree goes whole, however many files it holds (many are removed on several threads), and
// a link in it goes itself: what it points to outside stays.
TEST(DiskFiles, RemovingATreeRemovesItAndNoLinkTarget) {
  for (int count : {3, 500}) {
    fixture::TempDir dir;
    fixture::writeFile(dir / "outside/kept.txt", "the sysop's own");
    std::string tree = dir / "site";
    for (int i = 0; i < count; ++i) {
      fixture::writeFile(
          tree + "/area/" + std::to_string(i % 7) + "/" + std::to_string(i) + ".html", "page");
    }
    std::filesystem::create_symlink(dir / "outside/kept.txt", tree + "/file-link");
    std::filesystem::create_directory_symlink(dir / "outside", tree + "/area/dir-link");
    DiskFiles files;
    files.removeTree(tree);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tree))) << count;
    EXPECT_EQ(fixture::readFile(dir / "outside/kept.txt"), "the sysop's own") << count;
  }
}

}  // namespace
}  // namespace platform
