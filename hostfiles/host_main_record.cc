/*
 * Reads the data path, the board's name, phone and sysop, and the net addresses out of the host's
 * main record. It is decoded only, and the wide stretches between the fields are skipped.
 */
#include "hostfiles/host_main_record.h"

#include "hostfiles/bytes.h"

namespace hostfiles {
namespace {

constexpr std::size_t kDataPathAt = 0;
// The name takes 41 bytes and the phone 13, so 369, 410 and 423 follow on without a gap.
constexpr std::size_t kBbsNameAt = 369;
constexpr std::size_t kBbsPhoneAt = 410;
constexpr std::size_t kSysopNameAt = 423;
constexpr std::size_t kNetAddressesAt = 6448;
constexpr std::size_t kNetAddressSize = 8;

}  // namespace

HostMainRecord decodeHostMainRecord(std::span<const std::uint8_t, kHostMainRecordSize> bytes) {
  HostMainRecord record;
  record.DataPath = readCounted<255>(bytes, kDataPathAt);
  record.BbsName = readCounted<40>(bytes, kBbsNameAt);
  record.BbsPhone = readCounted<12>(bytes, kBbsPhoneAt);
  record.SysopName = readCounted<255>(bytes, kSysopNameAt);
  for (std::size_t k = 0; k < kNetAddressCount; ++k) {
    // An address is four 16-bit numbers, 8 bytes, so the second starts at 6456.
    std::size_t at = kNetAddressesAt + kNetAddressSize * k;
    record.NetAddresses[k] = {readInt16(bytes, at), readInt16(bytes, at + 2),
                              readInt16(bytes, at + 4), readInt16(bytes, at + 6)};
  }
  return record;
}

}  // namespace hostfiles
