// The decoders against bytes laid out by the fixture builder, which places every field on
// its own; the record files against short, partial and missing files.
#include <gtest/gtest.h>

#include <array>

#include "hostfiles/area_entry.h"
#include "hostfiles/file_base_record.h"
#include "hostfiles/file_record.h"
#include "hostfiles/host_main_record.h"
#include "hostfiles/record_file.h"
#include "hostfiles/share_mode.h"
#include "platform/disk_files.h"
#include "platform/dos_path.h"
#include "platform/process.h"
#include "tools/board_fixture.h"
#include "tools/temp_dir.h"

namespace hostfiles {
namespace {

// The decoders take spans of a fixed size, which a fixture's bytes do not have by themselves. The
// first N are copied, so bytes must hold at least N; later changes to the source do not reach the
// copy.
template <std::size_t N>
std::array<std::uint8_t, N> asRecord(const fixture::Bytes& bytes) {
  std::array<std::uint8_t, N> record{};
  std::copy(bytes.begin(), bytes.begin() + N, record.begin());
  return record;
}

TEST(Records, HostMainRecordFields) {
  fixture::Bytes bytes =
      fixture::hostMainBytes({"C:\\BBS\\DATA\\",
                              "Example Board",
                              "555-0100",
                              "Example Sysop",
                              {{2, 341, 17, 0}, {0, 9, 9, 9}, {-1, -2, -3, -4}}});
  HostMainRecord host = decodeHostMainRecord(asRecord<kHostMainRecordSize>(bytes));
  EXPECT_EQ(host.DataPath.view(), "C:\\BBS\\DATA\\");
  EXPECT_EQ(host.BbsName.view(), "Example Board");
  EXPECT_EQ(host.BbsPhone.view(), "555-0100");
  EXPECT_EQ(host.SysopName.view(), "Example Sysop");
  EXPECT_EQ(host.NetAddresses[0].Zone, 2);
  EXPECT_EQ(host.NetAddresses[0].Net, 341);
  EXPECT_EQ(host.NetAddresses[0].Node, 17);
  EXPECT_EQ(host.NetAddresses[1].Zone, 0);
  // Address parts are signed 16-bit numbers: the bytes of -4 must not come back as 65532.
  EXPECT_EQ(host.NetAddresses[2].Point, -4);
  // The fixture was given three addresses; the last of the 20 entries must read as empty.
  EXPECT_EQ(host.NetAddresses[19].Zone, 0);

  bytes[369] = 200;  // a length byte past BbsName's 40 characters
  // One more than the 12 characters BbsPhone can hold, the smallest length byte that has to be
  // cut.
  bytes[410] = 13;
  host = decodeHostMainRecord(asRecord<kHostMainRecordSize>(bytes));
  EXPECT_EQ(host.BbsName.size(), 40u);
  EXPECT_EQ(host.BbsPhone.size(), 12u);
}

TEST(Records, FileRecordAndExtendedLines) {
  // The size is given in bytes: 1582 * 128 + 78 = 202574, which the record stores as 1582 whole
  // blocks of 128 and 78 bytes over.
  fixture::FileEntry entry{fixture::paddedName("TOOLS.ZIP"),
                           "|14Disk tools",
                           -5,
                           65535,
                           1582 * 128 + 78,
                           "Example User",
                           "02/28/97",
                           4441,
                           123456};
  fixture::Bytes bytes = fixture::fileRecordBytes(entry);
  FileRecord record = decodeFileRecord(asRecord<kFileRecordSize>(bytes));
  EXPECT_EQ(record.FileName.view(), "TOOLS   .ZIP");
  EXPECT_EQ(record.Description.view(), "|14Disk tools");
  EXPECT_EQ(record.Cost, -5);
  // The largest 16-bit count; read as signed it would be -1.
  EXPECT_EQ(record.Downloads, 65535);
  EXPECT_EQ(record.BlockCount, 1582);
  EXPECT_EQ(record.LastBlockBytes, 78);
  EXPECT_EQ(record.Uploader.view(), "Example User");
  EXPECT_EQ(record.DateText.view(), "02/28/97");
  EXPECT_EQ(record.UploadDay, 4441);
  EXPECT_EQ(record.ExtendedIndex, 123456);

  // Encoding over the bytes read gives them back, the uninterpreted ones included.
  bytes[81] = 0xAB;
  bytes[140] = 0xCD;
  std::array<std::uint8_t, kFileRecordSize> raw = asRecord<kFileRecordSize>(bytes);
  // The same array is source and target. Decoding is finished before encoding writes, and bytes 81
  // and 140, which belong to no decoded field, survive because the encoder leaves them alone.
  // Encoding into a cleared array would lose them.
  encodeFileRecord(decodeFileRecord(raw), raw);
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), bytes.begin()));

  // 8388608 is 65536 blocks of 128, one more than 16 bits can count. With 300 bytes added there
  // are 65538 blocks and 44 bytes over, so the stored block count wraps to 2.
  refreshFileRecord(raw, 8388608 + 300, CountedString<8>("12/22/26"), 15330);
  FileRecord refreshed = decodeFileRecord(raw);
  EXPECT_EQ(refreshed.BlockCount, (8388608 + 300) / 128 % 65536);  // low 16 bits only
  EXPECT_EQ(refreshed.LastBlockBytes, 300 % 128);
  EXPECT_EQ(refreshed.DateText.view(), "12/22/26");
  EXPECT_EQ(refreshed.UploadDay, 15330);
  // Refreshing changes size and date in place; the unread byte and the description must come
  // through untouched.
  EXPECT_EQ(raw[81], 0xAB);
  EXPECT_EQ(refreshed.Description.view(), "|14Disk tools");

  fixture::Bytes nine = fixture::extendedRecordBytes({"one", "two", "", "four"}, 9);
  ExtendedDescriptionRecord lines = decodeExtendedRecord(nine, ExtendedForm::nineLines);
  // The count comes from the form, not from the text: four lines were given, one of them empty,
  // and still nine are reported. Whoever shows them has to find the last used line.
  EXPECT_EQ(lines.lineCount, 9u);
  EXPECT_EQ(lines.lines[1].view(), "two");
  EXPECT_EQ(lines.lines[3].view(), "four");
  // The same bytes read in the shorter form give four lines, although the span is long enough for
  // nine.
  EXPECT_EQ(decodeExtendedRecord(nine, ExtendedForm::fourLines).lineCount, 4u);
}

TEST(Records, AreaEntriesAndFileBases) {
  fixture::Bytes bytes =
      fixture::areaEntryBytes({"Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 2, 1});
  AreaEntry entry = decodeAreaEntry(asRecord<kAreaEntrySize>(bytes));
  EXPECT_EQ(entry.AreaName.view(), "Utilities");
  EXPECT_EQ(entry.DirName.view(), "UTILS");
  EXPECT_EQ(entry.DownloadPath.view(), "C:\\FILES\\UTILS\\");
  EXPECT_FALSE(entry.NoRatio);
  EXPECT_TRUE(entry.Requestable);  // a 2 written by another tool reads as true
  EXPECT_TRUE(entry.DirInDownloadPath);

  // Starts from zeros, unlike the file record above, so each nonzero byte expected below has to
  // come from the encoder.
  std::array<std::uint8_t, kAreaEntrySize> written{};
  entry.Requestable = true;
  encodeAreaEntry(entry, written);
  // The entry was laid out with a 2 here. True is written back as 1, so the expected bytes are
  // changed to match.
  bytes[96] = 1;
  EXPECT_TRUE(std::equal(written.begin(), written.end(), bytes.begin()));

  FileBaseRecord base = decodeFileBaseRecord(asRecord<kFileBaseRecordSize>(
      fixture::fileBaseBytes({"|11Games", "GAMES", "C:\\FILES\\GAMES\\", 5})));
  EXPECT_EQ(base.AreaName.view(), "|11Games");
  EXPECT_EQ(base.DirName.view(), "GAMES");
  EXPECT_EQ(base.DownloadPath.view(), "C:\\FILES\\GAMES\\");
  // The byte is compared as a value, not taken apart into bits: 5 and 3 both have the lowest bit
  // set, yet neither means no ratio. 4 and 5 both place the .DIR in the download path.
  const std::tuple<std::uint8_t, bool, bool> flags[] = {
      {1, true, false}, {5, false, true}, {4, false, true}, {0, false, false}, {3, false, false}};
  for (const auto& [value, noRatio, inDownload] : flags) {
    EXPECT_EQ(isNoRatio(value), noRatio) << int(value);
    EXPECT_EQ(isDirInDownloadPath(value), inDownload) << int(value);
  }
}

// Gives the code of the input/output error an action raises, or 0 when it raises none. Other
// exceptions pass through and fail the test.
int ioErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::IoError& error) {
    return error.code;
  }
  return 0;
}

TEST(RecordFiles, CountsPartialRecordsAndOpeners) {
  platform::DiskFiles files;
  fixture::TempDir dir;
  fixture::writeFile(dir / "TWO.DIR", std::string(146 * 2 + 50, 'x'));
  RecordFile file;
  ASSERT_EQ(openHostFile(files, file, dir.path(), "two.dir", kFileRecordSize, kShareReading), 0);
  EXPECT_EQ(file.count(), 2);
  std::array<std::uint8_t, kFileRecordSize> record{};
  file.readNext(record);
  file.readNext(record);
  EXPECT_FALSE(file.atEnd());  // the partial record is not the end ...
  EXPECT_EQ(ioErrorOf([&] { file.readNext(record); }), 100);  // ... and cannot be read
  EXPECT_EQ(ioErrorOf([&] { file.readAt(7, record); }), 100);

  RecordFile missing;
  EXPECT_EQ(openHostFile(files, missing, dir.path(), "NONE.DIR", kFileRecordSize, kShareReading),
            2);
  EXPECT_EQ(openHostFile(files, missing, dir / "nodir", "NONE.DIR", kFileRecordSize, kShareReading),
            3);

  RecordFile bkp;
  ASSERT_EQ(bkp.create(files, dir / "TWO.BKP", kFileRecordSize), 0);
  bkp.writeAt(1, record);
  EXPECT_EQ(bkp.count(), 2);
  bkp.close();
}

// A .DIR that ends inside a record, at any length of the piece and wherever the piece falls
// against the read-ahead (65,536 bytes: 448 whole records and a part), reads its whole
// records, then fails at the piece as run-time error 100, never taking it for a record.
TEST(RecordFiles, APartialRecordOfAnyLengthIsNoRecord) {
  platform::DiskFiles files;
  fixture::TempDir dir;
  std::string path = dir / "CUT.DIR";
  for (int whole : {0, 1, 448, 449}) {
    for (std::size_t piece = 1; piece < kFileRecordSize; ++piece) {
      SCOPED_TRACE(std::to_string(whole) + " records and " + std::to_string(piece) + " bytes");
      fixture::writeFile(path, std::string(kFileRecordSize * whole + piece, 'x'));
      RecordFile file;
      ASSERT_EQ(file.open(files, path, kFileRecordSize, kShareReading), 0);
      ASSERT_EQ(file.count(), whole);
      std::array<std::uint8_t, kFileRecordSize> record{};
      for (int r = 0; r < whole; ++r) file.readNext(record);
      ASSERT_FALSE(file.atEnd());
      ASSERT_EQ(ioErrorOf([&] { file.readNext(record); }), 100);
    }
  }
}

// The end of a file is where a read found it, not only where the file stood when opened:
// records the board appends while the file is read are read too, whether they came before
// the first read or between two. The file is taken as open() found it for its count.
TEST(RecordFiles, ReadToTheEndTheFileHasWhenRead) {
  platform::DiskFiles files;
  fixture::TempDir dir;
  struct Case {
    const char* name;
    int atOpen;
    int beforeFirstRead;
    int afterThreeReads;
  };
  const Case cases[] = {
      {"as opened", 3, 0, 0},
      {"grown before the first read", 3, 2, 0},
      {"grown between reads", 3, 0, 2},
      {"empty, then grown", 0, 1, 0},
      {"past one read-ahead", 500, 20, 0},
  };
  for (const Case& c : cases) {
    std::string path = dir / (std::string(c.name) + ".DIR");
    fixture::writeFile(path, std::string(146 * static_cast<std::size_t>(c.atOpen), 'x'));
    RecordFile file;
    ASSERT_EQ(file.open(files, path, kFileRecordSize, kShareReading), 0) << c.name;
    EXPECT_EQ(file.count(), c.atOpen) << c.name;
    auto append = [&](int records) {
      fixture::writeFile(path, fixture::readFile(path) + std::string(146 * records, 'y'));
    };
    append(c.beforeFirstRead);
    std::array<std::uint8_t, kFileRecordSize> record{};
    int read = 0;
    while (!file.atEnd()) {
      file.readNext(record);
      if (++read == 3) append(c.afterThreeReads);
    }
    // Between reads the read-ahead already holds the first records; the ones appended
    // after it are read when it runs out.
    EXPECT_EQ(read, c.atOpen + c.beforeFirstRead + c.afterThreeReads) << c.name;
  }
}

TEST(ShareMode, CodesAndJoinedDirectories) {
  // In 0x41 the low three bits are 1, write access, and bits 4-6 are 4, which denies other
  // programs nothing.
  const std::pair<std::uint8_t, std::uint8_t> modes[] = {
      {0, 0x20}, {1, 0x11}, {2, 0x02}, {3, 0x40}, {4, 0x41}};
  for (const auto& [code, mode] : modes) EXPECT_EQ(openModeOf(code), mode) << int(code);
  EXPECT_EQ(openModeOf(9), 0x02);  // an unknown code is the normal mode
  EXPECT_EQ(accessOf(kShareReading), platform::Access::read);
  EXPECT_EQ(accessOf(kShareNormal), platform::Access::readWrite);

  EXPECT_EQ(joinDirectory("C:\\BBS\\DATA\\").view(), "C:\\BBS\\DATA\\");
  EXPECT_EQ(joinDirectory("C:\\BBS\\DATA").view(), "C:\\BBS\\DATA\\");
  EXPECT_EQ(joinDirectory("/srv/bbs/").view(), "/srv/bbs/");
  EXPECT_EQ(joinDirectory("").view(), "\\");
  // A text holds at most 255 characters, so a directory that fills it gets no separator and keeps
  // its length.
  EXPECT_EQ(joinDirectory(std::string(255, 'd')).size(), 255u);
}

}  // namespace
}  // namespace hostfiles
