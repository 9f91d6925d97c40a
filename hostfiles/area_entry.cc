/*
 * Turns one 98-byte record of the areas file into an AreaEntry and back. Both directions use the
 * same offsets, so a field that moves is changed in one place. The name check stands apart from
 * them: decoding does not call it, so a caller that builds a path from DirName has to.
 */
#include "hostfiles/area_entry.h"

#include "base/file_name.h"
#include "hostfiles/bytes.h"
#include "platform/process.h"

namespace hostfiles {
namespace {

// A text takes its capacity plus a length byte: 0 + 41 = 41, 41 + 13 = 54, 54 + 41 = 95, then
// three single bytes fill the record to 98.
constexpr std::size_t kAreaNameAt = 0;
constexpr std::size_t kDirNameAt = 41;
constexpr std::size_t kDownloadPathAt = 54;
constexpr std::size_t kNoRatioAt = 95;
constexpr std::size_t kRequestableAt = 96;
constexpr std::size_t kDirInDownloadPathAt = 97;

}  // namespace

AreaEntry decodeAreaEntry(std::span<const std::uint8_t, kAreaEntrySize> bytes) {
  AreaEntry entry;
  entry.AreaName = readCounted<40>(bytes, kAreaNameAt);
  entry.DirName = readCounted<12>(bytes, kDirNameAt);
  entry.DownloadPath = readCounted<40>(bytes, kDownloadPathAt);
  entry.NoRatio = readByte(bytes, kNoRatioAt) != 0;
  entry.Requestable = readByte(bytes, kRequestableAt) != 0;
  entry.DirInDownloadPath = readByte(bytes, kDirInDownloadPathAt) != 0;
  return entry;
}

void encodeAreaEntry(const AreaEntry& entry, std::span<std::uint8_t, kAreaEntrySize> bytes) {
  writeCounted(bytes, kAreaNameAt, entry.AreaName);
  writeCounted(bytes, kDirNameAt, entry.DirName);
  writeCounted(bytes, kDownloadPathAt, entry.DownloadPath);
  // True is written as 1, whatever non-zero byte was read.
  writeByte(bytes, kNoRatioAt, entry.NoRatio ? 1 : 0);
  writeByte(bytes, kRequestableAt, entry.Requestable ? 1 : 0);
  writeByte(bytes, kDirInDownloadPathAt, entry.DirInDownloadPath ? 1 : 0);
}

void requireSafeDirName(std::string_view areaName, std::string_view dirName) {
  if (base::leadsOutOfItsDirectory(dirName)) {
    platform::fatalError(
        joinText({"The DirName of area ", areaName, " leads out of its directory: ", dirName}));
  }
}

}  // namespace hostfiles
