/*
 * Turns the fixed-layout bytes of a directory entry into a FileRecord and back, and the lines of
 * an extended description into counted strings. Decoding and encoding share one table of offsets,
 * so they agree on where a field lies. An entry to be changed is decoded, edited and encoded over
 * the same bytes, while a refresh skips decoding and writes its few fields straight into them.
 */
#include "hostfiles/file_record.h"

#include "hostfiles/bytes.h"

namespace hostfiles {
namespace {

// A text takes one length byte more than its characters: 12 + 1 puts the description at 13, and 13
// + 61 puts the cost at 74.
constexpr std::size_t kFileNameAt = 0;
constexpr std::size_t kDescriptionAt = 13;
constexpr std::size_t kCostAt = 74;
constexpr std::size_t kDownloadsAt = 76;
constexpr std::size_t kLastBlockBytesAt = 78;
constexpr std::size_t kBlockCountAt = 79;
constexpr std::size_t kUploaderAt = 83;
constexpr std::size_t kDateTextAt = 120;
constexpr std::size_t kUploadDayAt = 129;
constexpr std::size_t kExtendedIndexAt = 131;

}  // namespace

FileRecord decodeFileRecord(std::span<const std::uint8_t, kFileRecordSize> bytes) {
  FileRecord record;
  record.FileName = readCounted<12>(bytes, kFileNameAt);
  record.Description = readCounted<60>(bytes, kDescriptionAt);
  record.Cost = readInt16(bytes, kCostAt);
  record.Downloads = readWord(bytes, kDownloadsAt);
  record.LastBlockBytes = readByte(bytes, kLastBlockBytesAt);
  record.BlockCount = readWord(bytes, kBlockCountAt);
  record.Uploader = readCounted<36>(bytes, kUploaderAt);
  record.DateText = readCounted<8>(bytes, kDateTextAt);
  record.UploadDay = readWord(bytes, kUploadDayAt);
  record.ExtendedIndex = readInt32(bytes, kExtendedIndexAt);
  return record;
}

// FileRecord has no room for the bytes between the fields, so encoding into a fresh buffer would
// lose them.
void encodeFileRecord(const FileRecord& record, std::span<std::uint8_t, kFileRecordSize> bytes) {
  writeCounted(bytes, kFileNameAt, record.FileName);
  writeCounted(bytes, kDescriptionAt, record.Description);
  writeInt16(bytes, kCostAt, record.Cost);
  writeWord(bytes, kDownloadsAt, record.Downloads);
  writeByte(bytes, kLastBlockBytesAt, record.LastBlockBytes);
  writeWord(bytes, kBlockCountAt, record.BlockCount);
  writeCounted(bytes, kUploaderAt, record.Uploader);
  writeCounted(bytes, kDateTextAt, record.DateText);
  writeWord(bytes, kUploadDayAt, record.UploadDay);
  writeInt32(bytes, kExtendedIndexAt, record.ExtendedIndex);
}

void refreshFileRecord(std::span<std::uint8_t, kFileRecordSize> bytes, std::int32_t size,
                       const CountedString<8>& dateText, std::uint16_t uploadDay) {
  std::uint32_t bytesInAll = static_cast<std::uint32_t>(size);
  // The unsigned remainder stays within 0 to 127: 300 bytes give 2 blocks and 44 over, 256 give 2
  // and 0.
  writeByte(bytes, kLastBlockBytesAt, static_cast<std::uint8_t>(bytesInAll % 128));
  // A file of 8 MB or more keeps only the low 16 bits of its block count.
  writeWord(bytes, kBlockCountAt, static_cast<std::uint16_t>(bytesInAll / 128));
  writeCounted(bytes, kDateTextAt, dateText);
  writeWord(bytes, kUploadDayAt, uploadDay);
}

std::size_t extendedRecordSize(ExtendedForm form) {
  return form == ExtendedForm::nineLines ? kExtendedNineLineSize : kExtendedFourLineSize;
}

ExtendedDescriptionRecord decodeExtendedRecord(std::span<const std::uint8_t> bytes,
                                               ExtendedForm form) {
  ExtendedDescriptionRecord record;
  record.lineCount = form == ExtendedForm::nineLines ? 9 : 4;
  for (std::size_t k = 0; k < record.lineCount; ++k) {
    record.lines[k] = readCounted<50>(bytes, kExtendedLineSize * k);
  }
  return record;
}

}  // namespace hostfiles
