// The areas file: this system's own list of the areas to compile, 98 bytes a record.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/counted_string.h"

namespace hostfiles {

constexpr std::size_t kAreaEntrySize = 98;

struct AreaEntry {
  CountedString<40> AreaName;      // offset 0, without colour codes
  CountedString<12> DirName;       // offset 41
  CountedString<40> DownloadPath;  // offset 54
  bool NoRatio = false;            // offset 95
  bool Requestable = false;        // offset 96
  bool DirInDownloadPath = false;  // offset 97
};

/// Any non-zero boolean byte reads as true.
AreaEntry decodeAreaEntry(std::span<const std::uint8_t, kAreaEntrySize> bytes);
void encodeAreaEntry(const AreaEntry& entry, std::span<std::uint8_t, kAreaEntrySize> bytes);

/// A fatal error naming the area when its DirName holds "\\", "/", ":" or "..": the .DIR
/// it names must lie in the area's own directory, not lead out of it.
void requireSafeDirName(std::string_view areaName, std::string_view dirName);

}  // namespace hostfiles
