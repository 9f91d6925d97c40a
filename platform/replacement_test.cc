#include "platform/replacement.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/disk_files.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace platform {
namespace {

int entries(const std::string& directory) {
  int n = 0;
  DIR* dir = opendir(directory.c_str());
  while (dirent* e = readdir(dir)) n += e->d_name[0] != '.' || std::string(e->d_name).size() > 2;
  closedir(dir);
  return n;
}

void put(File& file, const std::string& text) { file.writeAt(0, text.data(), text.size()); }

TEST(Replacement, TheOldFileStaysUntilTheNewOneIsWhole) {
  DiskFiles files;
  fixture::TempDir dir;
  std::string target = dir / "AREAS.DAT";
  fixture::writeFile(target, std::string("old"));
  chmod(target.c_str(), 0640);
  {
    Replacement replacement;
    File file;
    ASSERT_EQ(replacement.begin(files, target, file), 0);
    put(file, "new, not yet whole");
    EXPECT_EQ(fixture::readFile(target), "old");
    EXPECT_EQ(entries(dir.path()), 2);
  }  // ended before the commit: the new file is gone
  EXPECT_EQ(fixture::readFile(target), "old");
  EXPECT_EQ(entries(dir.path()), 1);

  Replacement replacement;
  File file;
  ASSERT_EQ(replacement.begin(files, target, file), 0);
  put(file, "new");
  ASSERT_EQ(replacement.commit(file), 0);
  EXPECT_EQ(fixture::readFile(target), "new");
  EXPECT_EQ(entries(dir.path()), 1);
  struct stat st {};
  stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // the board keeps the access it had
}

TEST(Replacement, ALinkStaysALinkAndItsTargetIsReplaced) {
  DiskFiles files;
  fixture::TempDir dir;
  mkdir((dir / "real").c_str(), 0755);
  fixture::writeFile(dir / "real/AREAS.DAT", std::string("old"));
  ASSERT_EQ(symlink((dir / "real/AREAS.DAT").c_str(), (dir / "AREAS.DAT").c_str()), 0);
  Replacement replacement;
  File file;
  ASSERT_EQ(replacement.begin(files, dir / "AREAS.DAT", file), 0);
  put(file, "new");
  ASSERT_EQ(replacement.commit(file), 0);
  struct stat st {};
  lstat((dir / "AREAS.DAT").c_str(), &st);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(fixture::readFile(dir / "real/AREAS.DAT"), "new");
  EXPECT_EQ(entries(dir / "real"), 1);

  mkdir((dir / "ADIR").c_str(), 0755);
  EXPECT_EQ(replacement.begin(files, dir / "ADIR", file), 5);  // only a file is replaced
  EXPECT_EQ(replacement.begin(files, dir / "nowhere/X", file), 3);
}

// A run killed outright leaves its temporary behind; the next run that replaces the same
// file removes those whose process is gone, and nothing else.
TEST(Replacement, TemporariesOfEndedRunsAreRemoved) {
  DiskFiles files;
  fixture::TempDir dir;
  fixture::writeFile(dir / "LIST.TXT", std::string("old"));
  // A process number above the system's highest is one no process has, now or later; one
  // that ended could be taken again meanwhile.
  std::string dead = std::to_string(std::stol(fixture::readFile("/proc/sys/kernel/pid_max")) + 1);
  std::string alive = std::to_string(getppid());
  for (const std::string& name : {".LIST.TXT.vorn-" + dead + "-0", ".LIST.TXT.vorn-" + dead + "-7",
                                  ".LIST.TXT.vorn-" + alive + "-0",
                                  ".OTHER.TXT.vorn-" + dead + "-0", ".LIST.TXT.vorn-" + dead + "-x",
                                  ".LIST.TXT.vorn-" + dead, "LIST.TXT.vorn-" + dead + "-0"}) {
    fixture::writeFile(dir / name, std::string("partial"));
  }
  Replacement replacement;
  File file;
  ASSERT_EQ(replacement.begin(files, dir / "LIST.TXT", file), 0);
  replacement.abandon();
  std::vector<std::string> kept{".LIST.TXT.vorn-" + alive + "-0", ".LIST.TXT.vorn-" + dead,
                                ".LIST.TXT.vorn-" + dead + "-x", ".OTHER.TXT.vorn-" + dead + "-0"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(fixture::leftoversIn(dir.path()), kept);
}

}  // namespace
}  // namespace platform
