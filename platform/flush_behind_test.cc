#include "platform/flush_behind.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/disk_files.h"
#include "platform/text_file.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace platform {
namespace {

int openDescriptors() {
  int count = 0;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (readdir(fds) != nullptr) ++count;
    closedir(fds);
  }
  return count;
}

// The flushes behind a file written across several of their pieces, and one asked for a
// file closed right after, leave the file whole and, once the file system that made the
// files is let go, no descriptor of theirs open: a flush at hand is waited for, one still
// waiting dropped with its descriptor.
TEST(FlushBehind, LeavesTheFileWholeAndNoDescriptorBehind) {
  fixture::TempDir dir;
  int before = openDescriptors();
  std::string line(250, 'x');
  std::int64_t lines = 3 * kFlushBehindPiece / 252 + 1;
  {
    DiskFiles files;
    TextWriter writer;
    ASSERT_EQ(writer.createReplacement(files, dir / "list.txt"), 0);
    for (std::int64_t i = 0; i < lines; ++i) writer.writeLine(line);
    writer.close();
    File file;
    ASSERT_EQ(files.createNew(dir / "page.html", file, 0644), 0);
    ASSERT_EQ(file.write("page", 4), 4u);
    file.startWriteback(0, static_cast<std::size_t>(kFlushBehindPiece));
  }
  EXPECT_EQ(openDescriptors(), before);
  std::string written = fixture::readFile(dir / "list.txt");
  ASSERT_EQ(written.size(), static_cast<std::size_t>(lines) * 252);
  EXPECT_EQ(written.find_first_not_of("x\r\n"), std::string::npos);
  EXPECT_EQ(written.substr(written.size() - 252), line + "\r\n");
  EXPECT_EQ(fixture::readFile(dir / "page.html"), "page");
}

}  // namespace
}  // namespace platform
