#pragma once

#include <cstdint>
#include <string_view>

namespace base {

struct WholeNumber {
  bool ok;
  std::int32_t value;  // 0 when !ok
};

/// Leading spaces, an optional sign, then decimal digits or "$" and hexadecimal digits,
/// running to the end of the text and fitting in 32 bits.
WholeNumber toWholeNumber(std::string_view text);

}  // namespace base
