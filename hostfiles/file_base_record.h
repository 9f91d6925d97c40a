// FBASES.DAT: one 237-byte record per file area of the board. Read only.
#pragma once

#include <cstdint>
#include <span>

#include "base/counted_string.h"

namespace hostfiles {

constexpr std::size_t kFileBaseRecordSize = 237;

struct FileBaseRecord {
  CountedString<40> AreaName;      // offset 0; may hold colour codes
  CountedString<8> DirName;        // offset 41; the .DIR's base name
  CountedString<40> DownloadPath;  // offset 54
  std::uint8_t AreaFlags = 0;      // offset 163
};

FileBaseRecord decodeFileBaseRecord(std::span<const std::uint8_t, kFileBaseRecordSize> bytes);

/// The whole byte is 1: bit 0 alone.
bool isNoRatio(std::uint8_t areaFlags);
/// Bit 2: the .DIR lies in DownloadPath rather than in DataPath.
bool isDirInDownloadPath(std::uint8_t areaFlags);

}  // namespace hostfiles
