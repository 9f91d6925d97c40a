#include "base/whole_number.h"

#include <optional>

namespace base {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The digits, decimal or hexadecimal; none for a text that holds
// anything else, or a number beyond 32 bits.
std::optional<std::uint64_t> magnitudeOf(std::string_view digits, bool hex) {
  std::uint64_t magnitude = 0;
  for (char c : digits) {
    int digit = hex ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (magnitude > 0xFFFFFFFFull) return std::nullopt;
  }
  return magnitude;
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
  if (i == text.size()) return kFailed;
  std::optional<std::uint64_t> magnitude = magnitudeOf(text.substr(i), hex);
  // Hexadecimal fills the 32 bits ($FFFFFFFF is -1); decimal is a signed 32-bit number.
  if (!magnitude || (!hex && *magnitude > (negative ? 2147483648ull : 2147483647ull))) {
    return kFailed;
  }
  std::int64_t value = hex ? static_cast<std::int32_t>(static_cast<std::uint32_t>(*magnitude))
                           : static_cast<std::int64_t>(*magnitude);
  if (negative) value = -value;
  return {true,
          static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)))};
}

}  // namespace base
