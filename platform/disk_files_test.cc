/*
 * Runs DiskFiles against real files in a fresh temporary directory for each case, then looks at
 * the disk itself to see what was left. One test removes a whole tree with links in it; the other
 * offers an old file for sharing under a series of arrangements and compares the result with the
 * expected one. Both also check what must stay untouched, not just the return value.
 */
#include "platform/disk_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace platform {
namespace {

// A tree goes whole, however many files it holds (many are removed on several threads), and
// a link in it goes itself: what it points to outside stays.
TEST(DiskFiles, RemovingATreeRemovesItAndNoLinkTarget) {
  // The two counts fall on either side of the 64 files from which removeTree uses threads: with
  // the two links, 5 entries go in one loop and 502 are dealt out to four workers.
  for (int count : {3, 500}) {
    fixture::TempDir dir;
    fixture::writeFile(dir / "outside/kept.txt", "the sysop's own");
    std::string tree = dir / "site";
    for (int i = 0; i < count; ++i) {
      // Spread over up to seven directories, so that rmdir has several to empty: file 499 goes to
      // area/2, as 499 % 7 is 2.
      fixture::writeFile(
          tree + "/area/" + std::to_string(i % 7) + "/" + std::to_string(i) + ".html", "page");
    }
    // One link to a file and one to a directory: a walk that followed the second would delete
    // kept.txt through it.
    std::filesystem::create_symlink(dir / "outside/kept.txt", tree + "/file-link");
    std::filesystem::create_directory_symlink(dir / "outside", tree + "/area/dir-link");
    DiskFiles files;
    files.removeTree(tree);
    // symlink_status looks at the name itself, so even a dangling link left there would count as
    // existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tree))) << count;
    EXPECT_EQ(fixture::readFile(dir / "outside/kept.txt"), "the sysop's own") << count;
  }
}

// A file of yesterday's directory is shared with tonight's only where it holds exactly the
// bytes tonight's would, is reached through no link, and no one but this user, through no
// other name, could change it afterwards; otherwise nothing is done, and it is written anew.
TEST(DiskFiles, AFileIsKeptOnlyWhereItHoldsTheBytesAndIsSafeToShare) {
  const std::string page = "<p>the page</p>";
  struct Case {
    const char* what;
    // Alters the starting state, a matching old file and an empty new/area, before either
    // directory is opened.
    std::function<void(const fixture::TempDir&)> arrange;
    bool kept;
  };
  const std::string old = "old/area/0001.html";
  // The first case is the control. The same-length case passes the size check and must fail on the
  // bytes; the longer file, 16 bytes against 15, already fails on its size.
  std::vector<Case> cases{
      {"the same bytes", [](const fixture::TempDir&) {}, true},
      {"other bytes of the same length",
       [&](const fixture::TempDir& dir) { fixture::writeFile(dir / old, "<p>the pagE</p>"); },
       false},
      {"a longer file",
       [&](const fixture::TempDir& dir) { fixture::writeFile(dir / old, page + "\n"); }, false},
      {"a link to a file that holds them",
       [&](const fixture::TempDir& dir) {
         // The bytes match through the link, so only the refusal to follow it can make this case
         // fail.
         fixture::writeFile(dir / "elsewhere.html", page);
         std::filesystem::remove(dir / old);
         std::filesystem::create_symlink(dir / "elsewhere.html", dir / old);
       },
       false},
      {"a link on the way",
       [](const fixture::TempDir& dir) {
         // Here the last name is a regular file and the link is a directory above it, which
         // O_NOFOLLOW alone would let through; RESOLVE_NO_SYMLINKS does not.
         std::filesystem::rename(dir / "old/area", dir / "elsewhere");
         std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "old/area");
       },
       false},
      {"a file with another name",
       [&](const fixture::TempDir& dir) {
         // Raises the link count to 2, where linkIfHolding asks for exactly 1.
         std::filesystem::create_hard_link(dir / old, dir / "other-name.html");
       },
       false},
      {"a file others may write",
       [&](const fixture::TempDir& dir) {
         std::filesystem::permissions(dir / old, std::filesystem::perms::group_write,
                                      std::filesystem::perm_options::add);
       },
       false},
      {"a name tonight's directory has already",
       [](const fixture::TempDir& dir) { fixture::writeFile(dir / "new/area/0001.html", "x"); },
       false},
  };
  if (geteuid() == 0) {
    // Giving a file away takes privilege, so this case is added only when the test runs as root.
    cases.push_back({"a file of another user's",
                     [&](const fixture::TempDir& dir) {
                       // A failed ASSERT_EQ returns from this lambda only; the loop below still
                       // goes on with the case.
                       ASSERT_EQ(chown((dir / old).c_str(), 65534, 65534), 0);
                     },
                     false});
  }
  for (const Case& c : cases) {
    fixture::TempDir dir;
    fixture::writeFile(dir / old, page);
    // linkIfHolding makes no directories, so without new/area even the control case would fail.
    std::filesystem::create_directories(dir / "new/area");
    c.arrange(dir);
    bool wasThere = std::filesystem::exists(dir / "new/area/0001.html");
    std::string before = wasThere ? fixture::readFile(dir / "new/area/0001.html") : "";
    DiskFiles files;
    File from, to;
    ASSERT_EQ(files.openDirectory(dir / "old", from), 0);
    ASSERT_EQ(files.openDirectory(dir / "new", to), 0);
    EXPECT_EQ(files.linkIfHolding(from, to, "area/0001.html", page), c.kept) << c.what;
    struct stat kept {
    }, was{};
    bool there = lstat((dir / "new/area/0001.html").c_str(), &kept) == 0;
    if (c.kept) {
      ASSERT_EQ(lstat((dir / old).c_str(), &was), 0);
      // An equal inode number shows a second name for the old file; a copy with the same bytes
      // would have its own.
      EXPECT_TRUE(there && kept.st_ino == was.st_ino) << c.what;
    } else if (wasThere) {
      // linkat does not replace an existing name, so the file planted there must still hold its
      // "x".
      EXPECT_EQ(fixture::readFile(dir / "new/area/0001.html"), before) << c.what;
    } else {
      EXPECT_FALSE(there) << c.what;
    }
  }
}

}  // namespace
}  // namespace platform
