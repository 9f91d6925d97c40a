/*
 * Takes Swap through its cycle of prepareSwap, runSwapped and releaseSwap with real shell
 * children, while expanded memory and the free disk space are doubles that a test can make fail.
 * Each test of the fixture works in a temporary directory that is also the current one, so that a
 * bare swap file name means the same file to the facility, the child and the assertions. The image
 * is a 40000-byte pattern that can be compared with the saved pages or file. Failures in expanded
 * memory are picked by counting map calls, so those tests depend on how many maps a save and a
 * restore make.
 */
#include "post/swap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "platform/disk_files.h"
#include "platform/dos_path.h"
#include "platform/process.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace post {
namespace {

// An expanded-memory manager that keeps its pages in memory and can be told to refuse.
class FakeExpandedMemory : public platform::ExpandedMemory {
 public:
  bool present = true;
  bool refuse = false;
  // Zero stands for no page frame, the case in which pages already allocated are expected back.
  std::uint16_t frame = 0xE000;
  int failMapAfter = -1;  // the map call (counted from 0) that fails; -1: none
  int allocations = 0;
  // Keeps a handle after pages has dropped it, so that a second release of the same handle would
  // show.
  std::vector<std::uint16_t> freed;
  std::map<std::uint16_t, std::vector<std::vector<std::uint8_t>>> pages;

  bool managerPresent() override { return present; }
  // The call is counted even when it is refused, so a test can tell a refused request (1) from one
  // that was not made (0). The first handle given is 7 + 1 = 8.
  bool allocatePages(std::uint16_t count, std::uint16_t& handle) override {
    ++allocations;
    if (refuse) return false;
    handle = static_cast<std::uint16_t>(7 + allocations);
    pages[handle].assign(count, std::vector<std::uint8_t>(platform::kExpandedPageSize));
    return true;
  }
  std::uint16_t pageFrame() override { return frame; }
  void freePages(std::uint16_t handle) override {
    freed.push_back(handle);
    pages.erase(handle);
  }
  void saveMap(std::uint16_t) override {}
  void restoreMap(std::uint16_t) override {}
  // Each call is counted, failed or not: with failMapAfter = 1 the first passes and the second
  // fails. A handle that is not held makes pages.at throw, while a page past the allocation is an
  // ordinary refusal. Mapping copies nothing; it points mapped_ at the page, so writes through
  // window() land in pages directly.
  bool mapPage(std::uint16_t handle, std::uint16_t logical) override {
    if (maps++ == failMapAfter) return false;
    auto& handlePages = pages.at(handle);
    if (logical >= handlePages.size()) return false;
    mapped_ = &handlePages[logical];
    return true;
  }
  // Needs a successful mapPage first, and holds only until that handle's pages are freed.
  std::span<std::uint8_t> window() override { return *mapped_; }

 private:
  int maps = 0;
  std::vector<std::uint8_t>* mapped_ = nullptr;
};

// The members are public because the case table below reaches them through a SwapTest&, which
// protected access would not allow from the derived test classes.
class SwapTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // The image's spans point into this buffer, so it must not be resized after they are set.
    // Their border at 30000 falls inside the second 16384-byte page, which therefore takes bytes
    // from both regions.
    bytes.resize(40000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    // The image in two pieces, as a process's mappings are.
    image.regions = {std::span<const std::uint8_t>(bytes.data(), 30000),
                     std::span<const std::uint8_t>(bytes.data() + 30000, 10000)};
    newSwap();
  }
  // A facility with nothing reserved, on the test's services.
  void newSwap() {
    // The one DiskFiles object serves as both the files and the child runner. Assigning over an
    // earlier facility destroys it, which releases whatever it still held.
    swap = std::make_unique<Swap>(SwapServices{&files, &files, &ems,
                                               [this](std::string_view name) {
                                                 askedFreeSpaceFor = std::string(name);
                                                 return freeSpace;
                                               },
                                               platform::ChildOutput{}});
  }
  // The facility goes first, while its relative swap file name still leads to the right directory;
  // the process then leaves that directory before dir is destroyed.
  void TearDown() override {
    swap.reset();
    ASSERT_EQ(chdir("/"), 0);
  }
  bool swapFileThere() {
    struct stat st {};
    return stat((dir / "VORNSWAP.$$$").c_str(), &st) == 0;
  }

  fixture::TempDir dir;
  platform::DiskFiles files;
  FakeExpandedMemory ems;
  std::int64_t freeSpace = 1 << 30;
  std::string askedFreeSpaceFor;
  std::vector<std::uint8_t> bytes;
  platform::MemoryImage image;
  // Declared last and so destroyed first, while the services and bytes it refers to still exist.
  std::unique_ptr<Swap> swap;
};

TEST_F(SwapTest, ExpandedMemoryFirstThenTheSwapFile) {
  ASSERT_TRUE(swap->prepareSwap(image, "VORNSWAP.$$$"));
  EXPECT_TRUE(swap->state().inExpandedMemory);
  EXPECT_EQ(swap->state().swapSize, 40000);
  EXPECT_EQ(swap->swapLocationWord(), "in EMS");
  EXPECT_EQ(ems.pages.begin()->second.size(), 3u);  // 40000 bytes in 16 KB pages
  EXPECT_FALSE(swapFileThere());
  EXPECT_FALSE(swap->prepareSwap(image, "VORNSWAP.$$$"));  // held already: nothing changes
  EXPECT_EQ(ems.allocations, 1);

  EXPECT_EQ(swap->runSwapped("/bin/sh", "/C true"), kSwapSuccess);
  auto& saved = ems.pages.begin()->second;
  // Page 0 holds bytes 0 to 16383 and page 2 the last 40000 - 32768 = 7232; the remainder of page
  // 2 is not compared.
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 16384, saved[0].begin()));
  EXPECT_TRUE(std::equal(bytes.begin() + 32768, bytes.end(), saved[2].begin()));
  std::uint16_t handle = swap->state().emsHandle;
  swap->releaseSwap();
  swap->releaseSwap();  // a second release does nothing
  EXPECT_EQ(ems.freed, std::vector<std::uint16_t>{handle});
}

TEST_F(SwapTest, SwapFileWhenExpandedMemoryIsNotToBeHad) {
  struct Case {
    const char* name;
    std::function<void(SwapTest&)> setUp;
    int allocations;
  };
  // The last number tells how far the attempt got: 0 when no pages were asked for, 1 when they
  // were refused or had to be handed back.
  const Case cases[] = {
      {"not preferred", [](SwapTest& t) { t.swap->state().preferExpandedMemory = false; }, 0},
      {"no manager", [](SwapTest& t) { t.ems.present = false; }, 0},
      {"allocation refused", [](SwapTest& t) { t.ems.refuse = true; }, 1},
      {"no page frame", [](SwapTest& t) { t.ems.frame = 0; }, 1},
  };
  for (const Case& c : cases) {
    // A new double restarts the counts, and setUp comes after newSwap because preferExpandedMemory
    // lives in the facility's own state.
    ems = FakeExpandedMemory{};
    newSwap();
    c.setUp(*this);
    ASSERT_TRUE(swap->prepareSwap(image, "VORNSWAP.$$$")) << c.name;
    EXPECT_TRUE(swap->state().inSwapFile) << c.name;
    EXPECT_FALSE(swap->state().inExpandedMemory) << c.name;
    EXPECT_EQ(swap->swapLocationWord(), "on disk");
    EXPECT_EQ(ems.allocations, c.allocations) << c.name;
    EXPECT_TRUE(ems.pages.empty()) << c.name;  // pages without a frame are given back
    EXPECT_TRUE(swapFileThere()) << c.name;
    struct stat st {};
    stat((dir / "VORNSWAP.$$$").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the image is this user's alone";

    // The shell's test -s succeeds only for a file that is there and not empty, so success shows
    // the image was on disk while the child ran.
    EXPECT_EQ(swap->runSwapped("/bin/sh", "/C test -s 'VORNSWAP.$$$'"), kSwapSuccess) << c.name;
    EXPECT_EQ(fixture::readFile(dir / "VORNSWAP.$$$"), std::string(bytes.begin(), bytes.end()));
    swap->releaseSwap();
    EXPECT_FALSE(swapFileThere()) << c.name;
  }
}

TEST_F(SwapTest, FreeSpaceMustExceedTheImage) {
  ems.present = false;
  // Exactly the image's size is still too little; 40001 below is the first amount that will do.
  freeSpace = 40000;
  EXPECT_FALSE(swap->prepareSwap(image, "VORNSWAP.$$$"));
  EXPECT_FALSE(swapFileThere());
  EXPECT_EQ(askedFreeSpaceFor, "VORNSWAP.$$$");
  freeSpace = 40001;
  // The free space of drive D: is asked for; the file cannot be made there, D: not mapped.
  EXPECT_FALSE(swap->prepareSwap(image, "D:\\SWAP\\VORNSWAP.$$$"));
  EXPECT_EQ(askedFreeSpaceFor, "D:\\SWAP\\VORNSWAP.$$$");
  EXPECT_TRUE(swap->prepareSwap(image, "VORNSWAP.$$$"));
  // Given back first, or the refusals below could come from space already held.
  swap->releaseSwap();

  EXPECT_FALSE(swap->prepareSwap(image, ""));  // no name and no expanded memory
  EXPECT_FALSE(swap->prepareSwap(platform::MemoryImage{}, "VORNSWAP.$$$"));  // nothing to save
  EXPECT_EQ(swap->runSwapped("/bin/sh", "/C true"), kSwapError);  // nothing reserved: no child

  unsetenv("VORN_DRIVE_Q");
  EXPECT_EQ(platform::freeDiskSpace("Q:\\VORNSWAP.$$$"), -1);
  EXPECT_GT(platform::freeDiskSpace("VORNSWAP.$$$"), 0);
}

TEST_F(SwapTest, StatusOfTheChild) {
  ems.present = false;
  fixture::writeFile(dir / "notaprogram", std::string("data"));
  chmod((dir / "notaprogram").c_str(), 0644);
  struct Case {
    std::string program, tail;
    std::uint16_t status;
    std::string text;
  };
  // Exit code 12 becomes 0x100 + 12 = 268 and signal 9 becomes 0x200 + 9 = 521, so the two kinds
  // stay apart. In the kill row $$ is the shell's own process id.
  const Case cases[] = {
      {"/bin/sh", "/C exit 0", 0, "Success"},
      {"/bin/sh", "/C exit 12", kArchiverFailed + 12, "Failed: Archiver exit code 12"},
      {"/bin/sh", "/C kill -9 $$", kArchiverSignalled + 9, "Failed: Archiver ended by signal 9"},
      {"", "/C true", 2, "Failed: File not found"},
      {"/bin/no-such-shell", "/C true", 2, "Failed: File not found"},
      {"/no/such/dir/sh", "/C true", 3, "Failed: Path not found"},
      {dir / "notaprogram", "/C true", 5, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(swap->prepareSwap(image, "VORNSWAP.$$$"));
    std::uint16_t status = swap->runSwapped(c.program, c.tail);
    EXPECT_EQ(status, c.status) << c.program << " " << c.tail;
    EXPECT_EQ(swapStatusText(status).view(), c.text) << c.program << " " << c.tail;
    swap->releaseSwap();
  }
  // Statuses that no case above produces; 11 has no wording of its own and is shown by number.
  EXPECT_EQ(swapStatusText(1).view(), "Failed: Swap error");
  EXPECT_EQ(swapStatusText(8).view(), "Failed: Insufficient memory");
  EXPECT_EQ(swapStatusText(11).view(), "Failed: Error 11");
}

TEST_F(SwapTest, AFailedSaveStartsNoChild) {
  ems.failMapAfter = 1;  // the second page of the save
  ASSERT_TRUE(swap->prepareSwap(image, "VORNSWAP.$$$"));
  // The child would have left a file named started, so its absence proves more than the status
  // does.
  EXPECT_EQ(swap->runSwapped("/bin/sh", "/C touch started"), kSwapError);
  struct stat st {};
  EXPECT_NE(stat((dir / "started").c_str(), &st), 0);
}

TEST_F(SwapTest, AnImageThatCannotBeReadBackEndsTheProcessAtOnce) {
  ems.failMapAfter = 4;  // three pages saved, the second map of the restore fails
  ASSERT_TRUE(swap->prepareSwap(image, "VORNSWAP.$$$"));
  // EXPECT_EXIT runs the statement in a separate process, so this one still holds its pages and
  // must release them before it can prepare again.
  EXPECT_EXIT(swap->runSwapped("/bin/sh", "/C true"), ::testing::ExitedWithCode(253), "");
  swap->releaseSwap();

  ems.present = false;
  ASSERT_TRUE(swap->prepareSwap(image, "VORNSWAP.$$$"));
  // The child empties the swap file: the image is gone.
  EXPECT_EXIT(swap->runSwapped("/bin/sh", "/C : > 'VORNSWAP.$$$'"), ::testing::ExitedWithCode(254),
              "");
}

TEST_F(SwapTest, ItsEndRemovesTheSwapFile) {
  ems.present = false;
  ASSERT_TRUE(swap->prepareSwap(image, "VORNSWAP.$$$"));
  ASSERT_TRUE(swapFileThere());
  // No releaseSwap before this: the destructor alone has to remove the file.
  swap.reset();
  EXPECT_FALSE(swapFileThere());
}

TEST_F(SwapTest, ItsEndLeavesAnotherRunsSwapFile) {
  ems.present = false;
  ASSERT_TRUE(swap->prepareSwap(image, "VORNSWAP.$$$"));
  // A second run in the same directory has put its own swap file at the name.
  ASSERT_EQ(std::remove((dir / "VORNSWAP.$$$").c_str()), 0);
  fixture::writeFile(dir / "VORNSWAP.$$$", std::string("the other run's image"));
  // The name still matches but the file is no longer the one this facility made, so the name alone
  // must not decide the removal.
  swap.reset();
  EXPECT_EQ(fixture::readFile(dir / "VORNSWAP.$$$"), "the other run's image");
}

TEST(ProgramImage, IsThisProcessOwnMappings) {
  platform::MemoryImage image = platform::programImage();
  ASSERT_FALSE(image.regions.empty());
  EXPECT_GT(image.size(), 4096u);
  // Its first bytes are the executable's header as loaded.
  std::uint8_t magic[4];
  image.copyOut(0, magic, 4);
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the \x7f escape.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(magic), 4),
            "\x7f"
            "ELF");
}

}  // namespace
}  // namespace post
