#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

/// Bytes of this process's memory, in one or more pieces, read as one run of bytes.
struct MemoryImage {
  std::vector<std::span<const std::uint8_t>> regions;

  std::size_t size() const;
  /// Copies count bytes from offset (counted over all regions) to out.
  void copyOut(std::size_t offset, std::uint8_t* out, std::size_t count) const;
};

/// The program's own memory image: every readable mapping of its executable file in this
/// process (code, constants and data as loaded), as the kernel lists them. A measurement of
/// this process, not an estimate; empty when the mappings cannot be read.
MemoryImage programImage();

/// Free bytes on the file system that holds the host path's directory: the drive's root
/// for "X:" (VORN_DRIVE_X), else the current directory. -1 when there is no such drive.
std::int64_t freeDiskSpace(std::string_view hostPath);

}  // namespace platform
