/*
 * Runs completeConfigName and readConfig against real files in a temporary directory. The order
 * matters: the first rewrites configFileName in place and reports whether the file is there, and
 * the second then reads the file of that completed name into the same RunSettings. Relative names
 * depend on the current directory, which belongs to the whole process, so both tests move into
 * their temporary directory and move out again before it goes.
 */
#include "run/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/file_name.h"
#include "platform/disk_files.h"
#include "platform/dos_path.h"
#include "platform/process.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace run {
namespace {

TEST(Config, CompletesTheName) {
  platform::DiskFiles files;
  const std::pair<std::string, std::string> cases[] = {
      {"vorn", "VORN.CFG"},
      {"c:\\bbs\\vorn.txt", "C:\\BBS\\VORN.TXT"},
      {".\\vorn", ".\\VORN.CFG"},
      {"my.config", "MY.CON"},
      {"verylongname", "VERYLONG.CFG"},
      {"", ".CFG"},
      {"c:vorn", "C:VORN.CFG"},
      {"/srv/bbs/vorn.cfg", "/SRV/BBS/VORN.CFG"},  // "/" splits like "\"
      {"dir.d\\name", "DIR.D\\NAME.CFG"},          // the first "." after the directory
      {"a.b.c", "A.B.C"},
  };
  // In a directory of the test's own: the name as given is looked up exactly first, and
  // none of these is there (the build directory holds a file vorn).
  fixture::TempDir dir;
  std::string kept = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  for (const auto& [given, completed] : cases) {
    RunSettings settings;
    settings.configFileName = given;
    completeConfigName(files, settings);
    EXPECT_EQ(settings.configFileName.view(), completed) << given;
  }
  // A Linux path that names a file as it stands is that file, though VORN.CFG lies beside.
  fixture::writeFile(dir / "vorn.cfg", "mine");
  // With case-sensitive names these are two files, so a lookup that folded case first could pick
  // the wrong one. The unchanged configFileName below shows which was taken.
  fixture::writeFile(dir / "VORN.CFG", "another");
  for (const std::string& given :
       {dir / "vorn.cfg", std::string("vorn.cfg"), std::string("./vorn.cfg")}) {
    RunSettings settings;
    settings.configFileName = given;
    EXPECT_TRUE(completeConfigName(files, settings));
    EXPECT_EQ(settings.configFileName.view(), given);
  }
  std::filesystem::current_path(kept);
  // The directory part is 71 characters, 70 letters and the backslash, and is cut to 67. The cut
  // must not shift the split: base and extension still come out whole, in upper case.
  base::FileNameParts parts = base::splitFileName(std::string(70, 'd') + "\\" + "name.ext");
  EXPECT_EQ(parts.directory.size(), 67u);
  EXPECT_EQ(parts.base.view(), "NAME");
  EXPECT_EQ(parts.extension.view(), ".EXT");
}

TEST(Config, ReadsEightLinesCutToTheirFields) {
  platform::DiskFiles files;
  fixture::TempDir dir;
  fixture::writeFile(dir / "QUENDRAL.DAT", fixture::hostMainBytes({}));
  fixture::writeFile(
      dir / "VORN.CFG",
      fixture::crlfLines({dir.path(), " list.txt ", "", "", "areas.dat", std::string(60, 'a'),
                          "LIST.ZIP", std::string(20, 'n'), "ninth line"}));
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  RunSettings settings;
  settings.configFileName = "vorn";
  ASSERT_TRUE(completeConfigName(files, settings));
  readConfig(files, settings);
  EXPECT_EQ(settings.hostPath.view(), dir.path());
  EXPECT_EQ(settings.listFileName.view(), " list.txt ");  // taken unchanged
  EXPECT_EQ(settings.areasFileName.view(), "areas.dat");
  // Sixty characters on line six are cut to 50, twenty on line eight to 13, and the ninth line is
  // ignored.
  EXPECT_EQ(settings.archiverCommand.view(), std::string(50, 'a'));
  EXPECT_TRUE(settings.compressList);
  EXPECT_EQ(settings.archiveName.view(), "LIST.ZIP");
  EXPECT_EQ(settings.updateDirName.view(), std::string(13, 'n'));

  // Two lines only: the rest are empty.
  fixture::writeFile(dir / "SHORT.CFG", fixture::crlfLines({dir.path() + "/", "x"}));
  RunSettings shortOne;
  shortOne.configFileName = "short";
  platform::DiskFiles shortRun;
  ASSERT_TRUE(completeConfigName(shortRun, shortOne));
  // This host path ends in a slash and the one above does not; QUENDRAL.DAT must be found with
  // either, or the call would throw.
  readConfig(shortRun, shortOne);
  EXPECT_EQ(shortOne.listFileName.view(), "x");
  EXPECT_TRUE(shortOne.areasFileName.empty());
  EXPECT_FALSE(shortOne.compressList);

  // The current directory does hold a QUENDRAL.DAT, so the throw shows that the path on line one
  // decides where it is looked for.
  fixture::writeFile(dir / "NOHOST.CFG", fixture::crlfLines({dir / "elsewhere"}));
  RunSettings noHost;
  noHost.configFileName = "nohost";
  platform::DiskFiles noHostRun;
  ASSERT_TRUE(completeConfigName(noHostRun, noHost));
  EXPECT_THROW(readConfig(noHostRun, noHost), platform::FatalError);
  ASSERT_EQ(chdir("/"), 0);
}

}  // namespace
}  // namespace run
