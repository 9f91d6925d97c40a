// QUENDRAL.DAT, the board's main configuration: record 0 of 9471 bytes. Only the fields
// below are read; every other byte is carried along unread.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/counted_string.h"

namespace hostfiles {

constexpr std::size_t kHostMainRecordSize = 9471;
constexpr std::size_t kNetAddressCount = 20;

struct NetAddress {
  std::int16_t Zone = 0;  // 0: the entry is empty
  std::int16_t Net = 0;
  std::int16_t Node = 0;
  std::int16_t Point = 0;
};

struct HostMainRecord {
  Text DataPath;               // offset 0, taken by its length byte alone
  CountedString<40> BbsName;   // offset 369
  CountedString<12> BbsPhone;  // offset 410
  Text SysopName;              // offset 423, taken by its length byte alone
  std::array<NetAddress, kNetAddressCount> NetAddresses;  // offset 6448, 8 bytes each
};

HostMainRecord decodeHostMainRecord(std::span<const std::uint8_t, kHostMainRecordSize> bytes);

}  // namespace hostfiles
