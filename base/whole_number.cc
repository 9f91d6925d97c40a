/*
 * Gathers an unsigned magnitude digit by digit and applies range and sign only at the end, since
 * the bound depends on both sign and base.
 */
#include "base/whole_number.h"

namespace base {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

WholeNumber toWholeNumber(std::string_view text) {
  constexpr WholeNumber kFailed{false, 0};
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  // Empty text, blanks alone, a bare sign or a bare "$" fail here instead of passing as 0.
  if (i == text.size()) return kFailed;

  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = hex ? hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return kFailed;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    // Tested after each digit, so the 64-bit magnitude cannot wrap however long the text is.
    if (magnitude > 0xFFFFFFFFull) return kFailed;
  }
  std::int64_t value;
  if (hex) {
    // Hexadecimal fills the 32 bits: $FFFFFFFF is -1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  } else {
    if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return kFailed;
    value = static_cast<std::int64_t>(magnitude);
  }
  // Negating in 64 bits keeps "-$80000000" defined: it becomes 2147483648, which the casts below
  // wrap to -2147483648.
  if (negative) value = -value;
  return {true,
          static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)))};
}

}  // namespace base
