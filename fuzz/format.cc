// The list's formatting functions on any texts and numbers.
#include "listing/format.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

// The calls draw on the input in a fixed order, and the text comes last because it takes all that
// remains.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  auto width = input.ConsumeIntegral<std::uint8_t>();
  char fill = input.ConsumeIntegral<char>();
  bool left = input.ConsumeBool();
  // Month, day and year span the whole 16-bit range, so month 0 or a negative day reaches the date
  // functions too.
  auto month = input.ConsumeIntegral<std::int16_t>();
  auto day = input.ConsumeIntegral<std::int16_t>();
  auto year = input.ConsumeIntegral<std::int16_t>();
  auto blocks = input.ConsumeIntegral<std::uint16_t>();
  auto last = input.ConsumeIntegral<std::uint8_t>();
  auto number = input.ConsumeIntegral<std::int64_t>();
  // Up to 300, past the 255 a width byte can hold, so both functions given it are asked for
  // lengths beyond that.
  auto count = input.ConsumeIntegralInRange<std::size_t>(0, 300);
  std::string text = input.ConsumeRemainingBytesAsString();

  Text padded =
      listing::padText(text, fill, width, left ? listing::Side::left : listing::Side::right);
  // A trap ends the process, which the fuzzer reports as a crash together with the input.
  if (padded.size() > 255) __builtin_trap();
  if (listing::stripColourCodes(text).size() > text.size()) __builtin_trap();
  // From here on the results are dropped: a call fails only by crashing, hanging or letting an
  // exception out.
  listing::compactFileName(text);
  listing::rightAlign(text, count);
  listing::repeated(static_cast<std::uint8_t>(fill), count);
  listing::sizeInKilobytes(blocks, last);
  listing::headerDateText(month, day, year);
  listing::dirDateText(month, day, year);
  listing::dayNumber(month, day, year);
  listing::isLeapYear(year);
  listing::intToText(month);
  listing::groupThousands(number);
  listing::megabyteText(number);
  return 0;
}
