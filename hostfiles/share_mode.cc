#include "hostfiles/share_mode.h"

#include "platform/dos_path.h"

namespace hostfiles {
namespace {

// The platform version this layer reports: file sharing exists from version 3 on.
constexpr int kPlatformVersion = 7;

constexpr std::uint8_t kModes[5][2] = {
    // version 3 or later, below version 3
    {0x20, 0x00},
    {0x11, 0x01},
    {0x02, 0x02},
    {0x40, 0x00},
    {0x41, 0x01}};

}  // namespace

std::uint8_t openModeOf(std::uint8_t shareCode) {
  if (shareCode > 4) shareCode = kShareNormal;
  return kModes[shareCode][kPlatformVersion >= 3 ? 0 : 1];
}

platform::Access accessOf(std::uint8_t shareCode) {
  switch (openModeOf(shareCode) & 0x07) {
    case 0:
      return platform::Access::read;
    case 1:
      return platform::Access::write;
    default:
      return platform::Access::readWrite;
  }
}

Text joinDirectory(std::string_view directory) {
  Text joined(directory);
  // "/" ends a directory as well as "\" does.
  if (joined.empty() || !platform::isDirectorySeparator(joined[joined.size() - 1])) {
    joined.append('\\');
  }
  return joined;
}

}  // namespace hostfiles
