// The three screen pictures, stored as crunched images.
#pragma once

#include <cstdint>
#include <span>

namespace console {

std::span<const std::uint8_t> helpScreen();    // rows 1 to 22
std::span<const std::uint8_t> statusScreen();  // rows 1 to 14
std::span<const std::uint8_t> taggerScreen();  // rows 2 to 20

}  // namespace console
