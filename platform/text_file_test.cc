#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <vector>

#include "platform/disk_files.h"
#include "platform/dos_path.h"
#include "platform/process.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace platform {
namespace {

std::vector<std::string> linesOf(const std::string& path) {
  DiskFiles files;
  TextReader reader;
  EXPECT_EQ(TextReader::open(files, path, reader), 0);
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.push_back(reader.readLine().str());
  return lines;
}

TEST(TextReader, LineRules) {
  fixture::TempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},  // a last line without its end
      {"A\rB\r", {"A", "B"}},  // CR alone ends a line
      {"A\nB\r\n", {"A\nB"}},  // LF alone is text
      {"A\r\n\r\n", {"A", ""}},
      {"A\r\n\x1A"
       "B\r\n",
       {"A"}},  // Ctrl-Z ends the file
      {"A\x1A", {"A"}},
      {"\t|07x\r\n", {"\t|07x"}},
      {"A\r\r\nB", {"A", "", "B"}},
  };
  for (const Case& c : cases) {
    fixture::writeFile(dir / "t.txt", c.bytes);
    EXPECT_EQ(linesOf(dir / "t.txt"), c.lines) << c.bytes;
  }
}

TEST(TextReader, LongLinesAreCutAndTheRestSkipped) {
  fixture::TempDir dir;
  fixture::writeFile(dir / "t.txt", std::string(300, 'a') + "b\r\nnext\r\n");
  std::vector<std::string> lines = linesOf(dir / "t.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'a'));
  EXPECT_EQ(lines[1], "next");
}

TEST(TextReader, OpenFailures) {
  DiskFiles files;
  fixture::TempDir dir;
  TextReader reader;
  EXPECT_EQ(TextReader::open(files, dir / "missing.txt", reader), 2);
  EXPECT_EQ(TextReader::open(files, dir / "no/such/dir.txt", reader), 3);
  EXPECT_EQ(TextReader::open(files, dir.path(), reader), 5);  // a directory, as DOS refuses it
}

TEST(TextWriter, CrLfLinesAndAFullDisk) {
  DiskFiles files;
  fixture::TempDir dir;
  {
    TextWriter writer;
    ASSERT_EQ(writer.create(files, dir / "out.txt"), 0);
    writer.writeLine("one");
    writer.write("two");
    writer.writeLine("");
    writer.close();
  }
  EXPECT_EQ(fixture::readFile(dir / "out.txt"), "one\r\ntwo\r\n");

  // Lines composed in place, in pieces, across several buffers: each is cut at 255
  // characters before its CR LF, big writes pass through whole, the copy sees every byte,
  // and every write but the last is of whole buffers, the line that crossed one's end kept
  // for the next.
  std::string expected, copied;
  std::vector<std::size_t> pieces;
  {
    TextWriter writer;
    ASSERT_EQ(writer.create(files, dir / "lines.txt"), 0);
    writer.copyTo([&](std::string_view piece) {
      copied.append(piece);
      pieces.push_back(piece.size());
    });
    for (int i = 0; i < 2000; ++i) {
      std::string a(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26));
      std::string b(static_cast<std::size_t>(i % 7), '#');
      TextWriter::Line line = writer.beginLine();
      line.put(a);
      line.put('|');
      line.put(b);
      writer.endLine(line);
      expected += (a + "|" + b).substr(0, 255) + "\r\n";
      if (i % 500 == 0) {
        std::string big(TextWriter::kWriteBuffer * 2 + 3, 'B');
        writer.write(big);
        expected += big;
      }
    }
    EXPECT_EQ(writer.bytesWritten(), static_cast<std::int64_t>(expected.size()));
    writer.close();
  }
  EXPECT_EQ(fixture::readFile(dir / "lines.txt"), expected);
  EXPECT_EQ(copied, expected);
  ASSERT_GT(pieces.size(), 2u);
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i] % TextWriter::kWriteBuffer, 0u) << "write " << i;
  }

  // A disk that takes no more: the file size limit stands in for it.
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit was {};
  getrlimit(RLIMIT_FSIZE, &was);
  struct rlimit small = was;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  TextWriter full;
  ASSERT_EQ(full.create(files, dir / "full.txt"), 0);
  int code = 0;
  try {
    full.writeLine(std::string(200000, 'x'));
    full.close();
  } catch (const IoError& error) {
    code = error.code;
  }
  // Lines after the failure find their room and go nowhere, however many there are.
  for (int i = 0; i < 5000; ++i) {
    TextWriter::Line line = full.beginLine();
    line.put(std::string(300, 'y'));
    full.endLine(line);
  }
  setrlimit(RLIMIT_FSIZE, &was);
  EXPECT_EQ(code, 101) << "a write to a full disk must fail";
  EXPECT_LE(fixture::readFile(dir / "full.txt").size(), 4096u);
}

}  // namespace
}  // namespace platform
