#include "run/output_set.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/disk_files.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace run {
namespace {

struct Said {
  std::string role;
  bool locks;
  bool followsLinks;
  bool directory;
  bool writtenByList;
};

std::vector<Said> said(const OutputSet& set) {
  std::vector<Said> all;
  for (const std::unique_ptr<Output>& o : set.outputs()) {
    all.push_back({o->file().role, o->locksDirectory(), o->file().followsLinks, o->file().directory,
                   o->writtenByList()});
  }
  return all;
}

// Each output says once what it is; what the clash checks, the locks and --check go by.
TEST(OutputSet, EachOutputSaysWhatItIs) {
  RunSettings settings;
  settings.listFileName = "C:\\BBS\\ALLFILES.TXT";
  settings.utf8CopyName = "/tmp/list.txt";
  settings.webPageName = "/tmp/list.html";
  settings.webSiteName = "/tmp/www";
  settings.compressList = true;
  settings.archiveName = "C:\\BBS\\ALLFILES.ZIP";
  settings.updateDir = true;
  settings.updateDirName = "NEWFILES.DIR";
  hostfiles::HostMainRecord host;
  host.DataPath = "C:\\BBS\\DATA\\";
  OutputSet set(settings, host);
  std::vector<Said> all = said(set);
  ASSERT_EQ(all.size(), 7u);
  std::vector<std::string> roles;
  for (const Said& s : all) roles.push_back(s.role);
  EXPECT_EQ(roles, (std::vector<std::string>{"the list", "the UTF-8 copy", "the web page",
                                             "the web site", "the archive", "the swap file",
                                             "NEWFILES.BKP, the .DIR's new copy"}));
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].role);
    EXPECT_EQ(all[i].locks, i <= 4);
    EXPECT_EQ(all[i].followsLinks, i <= 4);  // the swap file and the .BKP are made anew
    EXPECT_EQ(all[i].directory, i == 3);
    EXPECT_EQ(all[i].writtenByList, i <= 3);
  }
  EXPECT_EQ(set.files()[6].hostPath, "C:\\BBS\\DATA\\NEWFILES.BKP");
  EXPECT_FALSE(set.onStandardOutput());

  settings.listFileName = Text();
  OutputSet onStandardOutput(settings, host);
  EXPECT_EQ(onStandardOutput.files()[0].hostPath, "-");
  EXPECT_TRUE(onStandardOutput.onStandardOutput());
}

// A run's outputs in a directory of their own.
struct OutputsInADirectory : ::testing::Test {
  OutputsInADirectory() {
    settings.listFileName = Text(dir.path() + "/list.txt");
    settings.utf8CopyName = dir.path() + "/list.utf8";
    areas[0].DirName = "UTILS";
  }
  fixture::TempDir dir;
  platform::DiskFiles files;
  RunSettings settings;
  hostfiles::HostMainRecord host;
  std::vector<hostfiles::AreaEntry> areas{1};
};

// The list is told on the list's thread and goes in place last; the forms beside it are
// whole and in place before it.
TEST_F(OutputsInADirectory, TheListGoesInPlaceLast) {
  settings.webPageName = dir.path() + "/list.html";
  OutputSet set(settings, host);
  set.open(files, host, areas);
  set.events().headerLine("\xC4 head");
  set.events().footerLine("foot");
  set.finish();
  EXPECT_FALSE(std::filesystem::exists(dir / "list.txt"));
  EXPECT_EQ(set.install(files),
            (std::vector<std::string>{settings.utf8CopyName, settings.webPageName,
                                      settings.listFileName.str()}));
  EXPECT_EQ(fixture::readFile(dir / "list.txt"), "\xC4 head\r\nfoot\r\n");
  EXPECT_EQ(fixture::readFile(dir / "list.utf8"), "\u2500 head\nfoot\n");
  EXPECT_EQ(set.listBytes(), 14);
}

// A run that ends while the forms are written lets their threads go before what they write.
TEST_F(OutputsInADirectory, AnUnfinishedSetLeavesNothingBehind) {
  settings.webSiteName = dir.path() + "/www";
  {
    OutputSet set(settings, host);
    set.open(files, host, areas);
    set.events().areaBegins(areas[0], 1);
    for (int i = 0; i < 2000; ++i) set.events().headerLine(std::string(200, 'x'));
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename());
  }
  EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
}  // namespace run
