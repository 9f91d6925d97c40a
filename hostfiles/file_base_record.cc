/*
 * Picks the few fields needed out of a 237-byte record and tests its flags byte; the bytes between
 * the fields are passed over.
 */
#include "hostfiles/file_base_record.h"

#include "hostfiles/bytes.h"

namespace hostfiles {
namespace {

constexpr std::size_t kAreaNameAt = 0;
constexpr std::size_t kDirNameAt = 41;
constexpr std::size_t kDownloadPathAt = 54;
constexpr std::size_t kAreaFlagsAt = 163;

}  // namespace

FileBaseRecord decodeFileBaseRecord(std::span<const std::uint8_t, kFileBaseRecordSize> bytes) {
  FileBaseRecord record;
  record.AreaName = readCounted<40>(bytes, kAreaNameAt);
  record.DirName = readCounted<8>(bytes, kDirNameAt);
  record.DownloadPath = readCounted<40>(bytes, kDownloadPathAt);
  record.AreaFlags = readByte(bytes, kAreaFlagsAt);
  return record;
}

// An exact comparison, not a bit test: flags of 5 have bit 0 set, yet give false here and true in
// isDirInDownloadPath.
bool isNoRatio(std::uint8_t areaFlags) { return areaFlags == 1; }

bool isDirInDownloadPath(std::uint8_t areaFlags) { return (areaFlags & 0x04) != 0; }

}  // namespace hostfiles
