// An area's directory listing (.DIR, 146-byte FileRecords) and the board's EXTENDED.DAT
// (extended descriptions, nine or four lines a record).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/counted_string.h"

namespace hostfiles {

constexpr std::size_t kFileRecordSize = 146;

struct FileRecord {
  CountedString<12> FileName;       // offset 0, padded name form: NAME    .EXT
  CountedString<60> Description;    // offset 13
  std::int16_t Cost = 0;            // offset 74
  std::uint16_t Downloads = 0;      // offset 76
  std::uint8_t LastBlockBytes = 0;  // offset 78, size mod 128
  std::uint16_t BlockCount = 0;     // offset 79, size div 128
  CountedString<36> Uploader;       // offset 83
  CountedString<8> DateText;        // offset 120, MM/DD/YY
  std::uint16_t UploadDay = 0;      // offset 129, days since 1 January 1985
  std::int32_t ExtendedIndex = -1;  // offset 131, -1: none
};

FileRecord decodeFileRecord(std::span<const std::uint8_t, kFileRecordSize> bytes);
/// Writes every field above into bytes; what lies between and after them (the word at 81,
/// the 11 bytes from 135, the bytes after each text) is left as the caller had it.
void encodeFileRecord(const FileRecord& record, std::span<std::uint8_t, kFileRecordSize> bytes);

/// Writes only the size and date fields, for an entry refreshed in place.
void refreshFileRecord(std::span<std::uint8_t, kFileRecordSize> bytes, std::int32_t size,
                       const CountedString<8>& dateText, std::uint16_t uploadDay);

enum class ExtendedForm { nineLines, fourLines };

constexpr std::size_t kExtendedLineSize = 51;
constexpr std::size_t kExtendedNineLineSize = 459;
constexpr std::size_t kExtendedFourLineSize = 204;
constexpr std::size_t kMaxExtendedLines = 9;

std::size_t extendedRecordSize(ExtendedForm form);

struct ExtendedDescriptionRecord {
  std::array<CountedString<50>, kMaxExtendedLines> lines;
  std::size_t lineCount = 0;
};

/// bytes holds one record of the given form.
ExtendedDescriptionRecord decodeExtendedRecord(std::span<const std::uint8_t> bytes,
                                               ExtendedForm form);

}  // namespace hostfiles
