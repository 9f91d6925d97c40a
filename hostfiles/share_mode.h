// Share codes and the one existence test of the system.
//
// A share code names an access and a sharing combination; each open of a record file is
// given one. Linux has no sharing modes, so only the access part acts: plain opens for
// reading, writing or both, nothing locked.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/counted_string.h"
#include "platform/files.h"

namespace hostfiles {

constexpr std::uint8_t kShareNormal = 2;   // read and write, compatibility
constexpr std::uint8_t kShareReading = 3;  // read, others read and write
constexpr std::uint8_t kShareWriting = 4;  // write, others read and write

/// The open-mode byte of a share code: bits 0-2 access, bits 4-6 sharing. A code above 4
/// gives the mode of kShareNormal.
std::uint8_t openModeOf(std::uint8_t shareCode);
/// The access part of that mode.
platform::Access accessOf(std::uint8_t shareCode);

/// The directory with "\" appended unless it already ends in one; "" gives "\".
Text joinDirectory(std::string_view directory);

}  // namespace hostfiles
