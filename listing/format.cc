/*
 * Composes the short texts of a file list: columns, counts, sizes, names and dates. The larger
 * formatters build on the smaller: countOf on groupThousands, compactFileName on plainFileName,
 * both date texts on intToText and yearDigits. plainFileName and isPlainFileName read a name by
 * the same rule, blanks dropped and the same cut at kLongestName, and must change together.
 * Nothing is kept between calls, and only todayDayNumber looks beyond its arguments, at the
 * platform's clock.
 */
#include "listing/format.h"

#include <array>
#include <cstring>
#include <string>

#include "platform/clock.h"

namespace listing {

Text intToText(std::int16_t value) { return Text(std::to_string(value)); }

// Side names where the text stands, not the fill: with Side::left the padding follows it.
Text padText(std::string_view text, char fill, std::uint8_t width, Side side) {
  if (text.size() >= width) return Text(text.substr(0, width));
  // "ABCD" at width 5 gets two fill characters, six in all; a text of exactly the width has
  // already returned and gets none.
  std::string padding(width - text.size() + 1, fill);
  return side == Side::left ? joinText({text, padding}) : joinText({padding, text});
}

// Only exactly 1 takes the singular; 0 and negative counts take the plural.
std::string countOf(std::int64_t value, std::string_view one, std::string_view many) {
  return groupThousands(value).str() + " " + std::string(value == 1 ? one : many);
}

Text groupThousands(std::int64_t value) {
  // Negated as unsigned, since the lowest 64-bit value has no positive counterpart in the signed
  // type.
  std::string digits = std::to_string(value < 0 ? -static_cast<std::uint64_t>(value)
                                                : static_cast<std::uint64_t>(value));
  std::string out = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits remains: in 12345 at i = 2, with three left.
    // Without i > 0, 123 would begin with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return Text(out);
}

SizeColumn::SizeColumn(std::uint16_t kilobytes) {
  // At most five digits: the last three, then a comma and the thousands, each digit put
  // where it belongs without a loop.
  std::memcpy(text_, "      k ", sizeof text_);
  unsigned thousands = kilobytes / 1000u, rest = kilobytes % 1000u;
  auto digit = [](unsigned value) { return static_cast<char>('0' + value); };
  text_[5] = digit(rest % 10);
  // These tests ask the whole number, not rest, so that inner zeros are written: 1005 has rest 5
  // but needs "1,005".
  if (kilobytes >= 10) text_[4] = digit(rest / 10 % 10);
  if (kilobytes >= 100) text_[3] = digit(rest / 100);
  if (thousands > 0) {
    text_[2] = ',';
    text_[1] = digit(thousands % 10);
    if (thousands >= 10) text_[0] = digit(thousands / 10);
  }
}

Text megabyteText(std::int64_t kilobytes) {
  std::uint64_t magnitude = kilobytes < 0 ? -static_cast<std::uint64_t>(kilobytes)
                                          : static_cast<std::uint64_t>(kilobytes);
  std::string fraction = std::to_string(magnitude % 1000);
  // Restores the zeros the remainder lost: 1005 leaves 5, which becomes "005". The remainder has
  // one to three digits, so the count cannot go below zero.
  fraction.insert(0, 3 - fraction.size(), '0');
  // The sign is written apart because the whole part can be zero: -5 gives "-0.005".
  std::string text = kilobytes < 0 ? "-" : "";
  text += std::to_string(magnitude / 1000);
  text += '.';
  text += fraction;
  return Text(text);
}

Text stripColourCodes(std::string_view text) {
  Text out;
  splitColourCodes(
      text, [](int) {}, [&](std::string_view run) { out.append(run); });
  return out;
}

namespace {
// The longest name a record can hold: what plainFileName keeps of a longer text.
constexpr std::size_t kLongestName = 255;
}  // namespace

std::string plainFileName(std::string_view paddedName) {
  // Asked of every file by each form: composed in place, the string made once.
  std::array<char, kLongestName> kept;
  std::size_t length = 0;
  for (char c : paddedName.substr(0, kept.size())) {
    kept[length] = c;
    // A blank is stored but not counted, so the next character overwrites it.
    length += c != ' ' ? 1 : 0;
  }
  return std::string(kept.data(), length);
}

bool isPlainFileName(std::string_view text, std::string_view paddedName) {
  std::size_t at = 0;
  for (char c : paddedName.substr(0, kLongestName)) {
    if (c == ' ') continue;
    if (at == text.size() || text[at] != c) return false;
    ++at;
  }
  // Text left over is a mismatch too: "TOOLS.ZIP~2" agrees with the padded name up to its end.
  return at == text.size();
}

Text compactFileName(std::string_view paddedName) {
  std::string out = plainFileName(paddedName);
  if (out.size() <= 12) out.resize(13, ' ');
  return Text(out);
}

// Both parts are views into paddedName, whose characters must outlive the result. The split is at
// the first dot, which goes with the extension; without a dot the whole name is the base.
ShownFileName shownFileName(std::string_view paddedName) {
  std::size_t dot = paddedName.find('.');
  ShownFileName shown{paddedName.substr(0, dot), ""};
  if (dot != std::string_view::npos) shown.extension = paddedName.substr(dot);
  while (!shown.base.empty() && shown.base.back() == ' ') shown.base.remove_suffix(1);
  while (!shown.extension.empty() && shown.extension.back() == ' ') {
    shown.extension.remove_suffix(1);
  }
  return shown;
}

std::uint16_t sizeInKilobytes(std::uint16_t blockCount, std::uint8_t lastBlockBytes) {
  // Counted in 32 bits: the largest input makes 8,388,735 bytes, while the quotient, 8192, fits 16
  // bits again.
  std::uint32_t bytes = static_cast<std::uint32_t>(blockCount) * 128u + lastBlockBytes;
  return static_cast<std::uint16_t>(bytes / 1024u);
}

namespace {

Text twoDigits(std::int16_t value) {
  Text digits(intToText(value).view().substr(0, 2));
  return digits.size() == 1 ? joinText({"0", digits}) : digits;
}

// The third and fourth characters, "97" of "1997"; a year of one or two characters gives none. The
// result points into year, so callers keep that Text in a local.
std::string_view yearDigits(const Text& year) {
  return year.size() > 2 ? year.view().substr(2, 2) : std::string_view();
}

}  // namespace

Text headerDateText(std::int16_t month, std::int16_t day, std::int16_t year) {
  Text y = intToText(year);
  return joinText({intToText(month), "/", intToText(day), "/", yearDigits(y)});
}

Text dirDateText(std::int16_t month, std::int16_t day, std::int16_t year) {
  Text y = intToText(year);
  return joinText({twoDigits(month), "/", twoDigits(day), "/", yearDigits(y)});
}

bool isLeapYear(std::int16_t year) {
  if (year % 100 != 0) return year % 4 == 0;
  return year % 400 == 0;
}

std::uint16_t dayNumber(std::int16_t month, std::int16_t day, std::int16_t year) {
  static constexpr std::uint16_t kDaysBefore[12] = {0,   31,  59,  90,  120, 151,
                                                    181, 212, 243, 273, 304, 334};
  std::uint16_t days = 0;
  for (std::int16_t y = 1985; y < year; ++y) {
    days = static_cast<std::uint16_t>(days + (isLeapYear(y) ? 366 : 365));
  }
  // The range check also guards the table index. For 1 March 1988: 1095 days of whole years, 59
  // here, 0 for the day and 1 for the leap day make 1155.
  if (month >= 1 && month <= 12) days = static_cast<std::uint16_t>(days + kDaysBefore[month - 1]);
  days = static_cast<std::uint16_t>(days + static_cast<std::uint16_t>(day - 1));
  if (month > 2 && isLeapYear(year)) days = static_cast<std::uint16_t>(days + 1);
  return days;
}

std::uint16_t todayDayNumber() {
  platform::Date date = platform::today();
  return dayNumber(static_cast<std::int16_t>(date.month), static_cast<std::int16_t>(date.day),
                   static_cast<std::int16_t>(date.year));
}

Text rightAlign(std::string_view text, std::size_t width) {
  // Returning here also keeps the unsigned subtraction below from wrapping.
  if (text.size() >= width) return Text(text);
  return joinText({std::string(width - text.size(), ' '), text});
}

Text repeated(std::uint8_t c, std::size_t count) {
  return Text(std::string(count, static_cast<char>(c)));
}

Text charText(std::uint8_t c) { return repeated(c, 1); }

}  // namespace listing
