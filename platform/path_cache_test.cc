#include "platform/path_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/ascii.h"
#include "tools/board_fixture.h"
#include "tools/failing_rows.h"
#include "tools/temp_dir.h"

namespace platform {
namespace {

class PathCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::writeFile(dir / "c/BBS/Data/files.dir", std::string("x"));
    fixture::writeFile(dir / "c/BBS/Data/OTHER.DIR", std::string("y"));
    fixture::writeFile(dir / "c/readme.txt", std::string("z"));
    setenv("VORN_DRIVE_C", (dir / "c").c_str(), 1);
  }
  void TearDown() override { unsetenv("VORN_DRIVE_C"); }
  fixture::TempDir dir;
  PathCache paths;
};

TEST_F(PathCacheTest, DrivesSeparatorsAndCase) {
  const std::pair<std::string, bool> cases[] = {
      {"C:\\BBS\\DATA\\FILES.DIR", true},
      {"c:/bbs/data/files.dir", true},
      {"C:\\BBS/Data\\Files.Dir", true},
      {"C:\\\\BBS\\\\DATA\\\\FILES.DIR", true},  // doubled separators are one
      {"C:README.TXT", true},                    // a drive without a separator: its root
      {"C:\\BBS\\DATA", true},                   // a directory exists too
      {"C:\\BBS\\DATA\\", false},                // no name after the separator
      {"C:\\BBS\\DATA\\MISSING.DIR", false},
      {"C:\\NOPE\\FILES.DIR", false},
      {"D:\\BBS\\DATA\\FILES.DIR", false},  // VORN_DRIVE_D is not set
      {"C:\\BBS\\DATA\\*.DIR", true},
      {"C:\\BBS\\DATA\\OTH?R.*", true},
      {"C:\\BBS\\DATA\\*.TXT", false},
      {"C:\\BBS\\*\\FILES.DIR", false},  // patterns only in the last component
      {std::string("C:\\BBS\\DATA\\FILES.DIR\0x", 23), false},
  };
  for (const auto& [path, exists] : cases) EXPECT_EQ(paths.exists(path, true), exists) << path;

  HostPath resolved = paths.resolve("C:\\bbs\\DATA\\Files.DIR");
  EXPECT_EQ(resolved.error, 0);
  EXPECT_TRUE(resolved.exists);
  EXPECT_EQ(resolved.path, dir / "c/BBS/Data/files.dir");

  HostPath fresh = paths.resolve("C:\\BBS\\DATA\\NEW.TXT");
  EXPECT_FALSE(fresh.exists);
  EXPECT_EQ(fresh.path, dir / "c/BBS/Data/NEW.TXT");  // created as written
  EXPECT_EQ(paths.resolve("C:\\NOPE\\X").error, 3);
  EXPECT_EQ(paths.resolve("Q:\\X").error, 3);
}

TEST_F(PathCacheTest, PlainLookupTakesPatternsLiterally) {
  EXPECT_TRUE(paths.exists("C:\\BBS\\DATA\\FILES.DIR", false));
  EXPECT_FALSE(paths.exists("C:\\BBS\\DATA\\*.DIR", false));
  fixture::writeFile(dir / "c/BBS/Data/*.DIR", std::string("odd"));
  paths.forget();
  EXPECT_TRUE(paths.exists("C:\\BBS\\DATA\\*.dir", false));
}

TEST_F(PathCacheTest, ExactNameWinsOverFoldedOnes) {
  fixture::writeFile(dir / "c/BBS/Data/FILES.DIR", std::string("upper"));
  paths.forget();
  EXPECT_EQ(paths.resolve("C:\\BBS\\DATA\\FILES.DIR").path, dir / "c/BBS/Data/FILES.DIR");
  EXPECT_EQ(paths.resolve("C:\\BBS\\DATA\\files.dir").path, dir / "c/BBS/Data/files.dir");
  // Neither spelling: the smallest real name, whatever order the directory gives.
  EXPECT_EQ(paths.resolve("C:\\BBS\\DATA\\Files.Dir").path, dir / "c/BBS/Data/FILES.DIR");
}

TEST_F(PathCacheTest, ListingsAreReadOnceUntilForgotten) {
  EXPECT_FALSE(paths.exists("C:\\BBS\\DATA\\LATER.DIR", true));
  fixture::writeFile(dir / "c/BBS/Data/later.dir", std::string("x"));
  // A case-folded match comes from the listing read before the file was made ...
  EXPECT_FALSE(paths.exists("C:\\BBS\\DATA\\LATER.DIR", true));
  paths.forget();
  // ... and is found once the listing is read again.
  EXPECT_TRUE(paths.exists("C:\\BBS\\DATA\\LATER.DIR", true));
}

// The listing the list is compiled from: exact names first, else the smallest of those
// that fold alike; names of any length Linux allows.
TEST_F(PathCacheTest, ListingFindsNamesAsResolutionDoes) {
  std::string longest(255, 'L');
  for (const std::string& name : std::vector<std::string>{"FILES.DIR", "Files.DIR", "b", longest}) {
    fixture::writeFile(dir / ("c/BBS/Data/" + name), std::string("x"));
  }
  std::shared_ptr<const DirectoryListing> listing = paths.listDirectory("C:\\BBS\\DATA\\");
  ASSERT_NE(listing, nullptr);
  EXPECT_TRUE(listing->readable());
  const std::pair<std::string, std::string> cases[] = {
      {"files.dir", "files.dir"},
      {"FILES.DIR", "FILES.DIR"},
      {"fILES.dIR", "FILES.DIR"},
      {"OTHER.DIR", "OTHER.DIR"},
      {"other.dir", "OTHER.DIR"},
      {"B", "b"},
      {"missing", ""},
      {"", ""},
      {std::string("b\0", 2), ""},
      {longest, longest},
      {std::string(255, 'l'), longest},
  };
  for (const auto& [name, found] : cases) EXPECT_EQ(listing->find(name), found) << name;
  int names = 0;
  listing->forEachName([&](std::string_view) { ++names; });
  EXPECT_EQ(names, 6);
  EXPECT_EQ(paths.listDirectory("C:\\BBS\\NOWHERE\\"), nullptr);
  EXPECT_EQ(paths.listDirectory("Q:\\"), nullptr);
}

// A directory of thousands of names, some folding alike: every name is found by any case
// of it, the smallest real name of a group wins whatever order the entries were made in.
TEST_F(PathCacheTest, LargeListingFindsEveryNameByAnyCase) {
  std::filesystem::path big = dir / "c/BIG";
  std::filesystem::create_directories(big);
  for (int i = 0; i < 3000; ++i) fixture::writeFile(big / ("f" + std::to_string(i) + ".zip"), "");
  for (const char* name : {"mixed.txt", "MiXeD.txt", "MIXED.TXT", "Mixed.Txt"}) {
    fixture::writeFile(big / name, "");
  }
  std::shared_ptr<const DirectoryListing> listing = paths.listDirectory("C:\\BIG\\");
  ASSERT_NE(listing, nullptr);
  fixture::FailingRows wrong;
  for (int i = 0; i < 3000; ++i) {
    std::string lower = "f" + std::to_string(i) + ".zip";
    std::string upper = "F" + std::to_string(i) + ".ZIP";
    if (listing->find(upper) != lower || listing->find(lower) != lower) wrong.add(upper);
    if (!listing->find("F" + std::to_string(i + 3000) + ".ZIP").empty()) {
      wrong.add("F" + std::to_string(i + 3000) + ".ZIP found");
    }
  }
  EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
  // Names that end at, just before and just after a word's edge; bytes past ASCII fold not.
  for (const char* name : {"abcdefg", "abcdefgh", "abcdefghi", "abcdefghijklmnop",
                           "abcdefghijklmnopq", "\xE9t\xE9.txt"}) {
    fixture::writeFile(big / name, "");
  }
  paths.forget();
  listing = paths.listDirectory("C:\\BIG\\");
  ASSERT_NE(listing, nullptr);
  for (const char* name :
       {"abcdefg", "abcdefgh", "abcdefghi", "abcdefghijklmnop", "abcdefghijklmnopq"}) {
    std::string upper = name;
    for (char& c : upper) c = base::upperAscii(c);
    EXPECT_EQ(listing->find(upper), name);
    EXPECT_EQ(listing->find(upper.substr(1)), "") << upper.substr(1);
  }
  EXPECT_EQ(listing->find("\xE9T\xE9.TXT"), "\xE9t\xE9.txt");
  EXPECT_EQ(listing->find("\xC9T\xC9.TXT"), "");
  EXPECT_EQ(listing->find("mIxEd.TxT"), "MIXED.TXT");
  EXPECT_EQ(listing->find("Mixed.Txt"), "Mixed.Txt");
  EXPECT_TRUE(listing->holdsExactly("MiXeD.txt"));
  EXPECT_FALSE(listing->holdsExactly("mixed.TXT"));
  int names = 0;
  listing->forEachName([&](std::string_view) { ++names; });
  EXPECT_EQ(names, 3010);
}

// Paths resolved one after another, with what was learnt of the ones before kept, end where
// each resolved alone does, and report the same missing parts.
TEST_F(PathCacheTest, PathsSharingParentsResolveAsAlone) {
  std::filesystem::create_directories(dir / "c/FILES/Area1");
  std::filesystem::create_directories(dir / "c/FILES/AREA2/deep");
  fixture::writeFile(dir / "c/FILES/Area1/one.zip", "");
  ASSERT_EQ(chdir((dir / "c").c_str()), 0);
  const std::vector<std::string> texts = {"C:\\FILES\\AREA1\\ONE.ZIP",
                                          "C:\\FILES\\area2\\DEEP\\x.zip",
                                          "C:\\files\\Area1\\one.zip",
                                          "C:\\FILES\\NOWHERE\\x.zip",
                                          "C:\\FILES\\\\AREA1\\one.zip",
                                          "C:/FILES/AREA2/deep/",
                                          "C:\\FILES\\AREA1\\ONE.ZIP\\x",
                                          "C:\\FILES\\..\\BBS\\DATA\\FILES.DIR",
                                          "FILES\\AREA2\\",
                                          "C:FILES\\AREA1\\ONE.ZIP",
                                          "\\no\\such\\x"};
  auto shown = [this](std::string_view path) {
    HostPath resolved = paths.resolve(path);
    PathReport report = paths.report(path);
    return resolved.path + "|" + std::to_string(resolved.error) + "|" +
           std::to_string(resolved.exists) + "|" + report.linuxPath + "|" + report.missingDirectory;
  };
  std::vector<std::string> alone;
  for (const std::string& path : texts) {
    paths.forget();
    alone.push_back(shown(path));
  }
  paths.forget();
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(shown(texts[i]), alone[i]) << texts[i];
  EXPECT_EQ(paths.resolve("C:\\FILES\\AREA1\\ONE.ZIP").path, dir / "c/FILES/Area1/one.zip");
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(PathCacheTest, RelativeAndRootedPaths) {
  ASSERT_EQ(chdir((dir / "c").c_str()), 0);
  paths.forget();
  EXPECT_TRUE(paths.exists("README.TXT", true));
  EXPECT_TRUE(paths.exists(".\\bbs\\data\\files.dir", true));
  EXPECT_TRUE(paths.exists("bbs\\..\\readme.txt", true));
  EXPECT_TRUE(paths.exists((dir / "c/BBS/DATA/FILES.DIR"), true));  // a Linux path works as it is
  ASSERT_EQ(chdir("/"), 0);
}

}  // namespace
}  // namespace platform
