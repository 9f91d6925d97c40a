// The pure functions that turn numbers, sizes, dates and host texts into the exact
// characters of the list and the console. Results are texts of at most 255 characters.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/counted_string.h"
#include "base/file_name.h"
#include "base/words.h"

namespace listing {

enum class Side { left, right };

Text intToText(std::int16_t value);
/// Shorter than width: filled to width + 1 characters (one more than the width; the list's
/// columns rest on that). Otherwise the first width characters.
Text padText(std::string_view text, char fill, std::uint8_t width, Side side);
using base::upperCase;
Text groupThousands(std::int64_t value);
/// "1 file", "1,234 files": the number grouped, then the word it counts.
std::string countOf(std::int64_t value, std::string_view one, std::string_view many);
/// The size column of an entry on line, rightAlign(groupThousands(kilobytes), 6) then "k ",
/// made without the texts between: it is asked once per file.
class SizeColumn {
 public:
  explicit SizeColumn(std::uint16_t kilobytes);
  std::string_view view() const { return std::string_view(text_, sizeof text_); }

 private:
  char text_[8];  // "65,535k " at the most: always eight characters
};
/// Kilobytes as megabytes of 1000 kilobytes, with three decimals.
Text megabyteText(std::int64_t kilobytes);
/// Removes "|" with two digits and "^" with one digit.
Text stripColourCodes(std::string_view text);

/// Where the first "|" or "^" of text lies from position from on (text.size() when there is
/// none): eight bytes at a step, since every description of the board is scanned for them.
inline std::size_t nextColourMark(std::string_view text, std::size_t from) {
  return base::firstWanted(
      text, from,
      [](std::uint64_t word) {
        return base::bytesEqualTo(word, '|') | base::bytesEqualTo(word, '^');
      },
      [](char c) { return c == '|' || c == '^'; });
}

/// The colour code that begins at `at`, as the board writes them: "|" and two digits, whose
/// number it gives, or "^" and a digit, which is dropped (number -1); length 0 where none
/// begins there. Every reader of the board's texts goes by this one rule.
struct ColourCode {
  std::size_t length = 0;
  int number = -1;
};
inline ColourCode colourCodeAt(const char* at, const char* end) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (*at == '|' && end - at > 2 && digit(at[1]) && digit(at[2])) {
    return {3, (at[1] - '0') * 10 + (at[2] - '0')};
  }
  if (*at == '^' && end - at > 1 && digit(at[1])) return {2, -1};
  return {};
}

/// A text of the board cut at its colour codes: for "|" and two digits code(NN) is called,
/// "^" and a digit is dropped, and every run between codes goes to plain whole.
template <typename Code, typename Plain>
void splitColourCodes(std::string_view text, Code code, Plain plain) {
  const char* end = text.data() + text.size();
  std::size_t i = 0;
  while (i < text.size()) {
    if (ColourCode found = colourCodeAt(text.data() + i, end); found.length != 0) {
      if (found.number >= 0) code(found.number);
      i += found.length;
    } else {
      std::size_t next = nextColourMark(text, i + 1);
      plain(text.substr(i, next - i));
      i = next;
    }
  }
}

/// What each byte of a board's text is to an output that escapes some of them: one that goes
/// as it is (the bulk of every text), the start of a colour code, or one the output escapes
/// (every byte beyond printable ASCII, and those named).
enum TextByte : std::uint8_t { kAsItIs, kColourMark, kEscaped };
constexpr std::array<std::uint8_t, 256> textBytes(std::string_view escaped) {
  std::array<std::uint8_t, 256> kinds{};
  for (std::size_t c = 0; c < kinds.size(); ++c) {
    bool plain =
        c >= 0x20 && c < 0x7F && escaped.find(static_cast<char>(c)) == std::string_view::npos;
    kinds[c] = plain ? kAsItIs : kEscaped;
  }
  kinds['|'] = kColourMark;
  kinds['^'] = kColourMark;
  return kinds;
}

/// The text in one pass, each byte looked at once: each run that goes as it is to
/// plain(from, to), each byte the output escapes to escape(byte); with codes, each pipe
/// colour code to code(NN) and each "^" code left out, as splitColourCodes reads them (a mark
/// that begins no code is text); without, the marks are text.
template <typename Plain, typename Code, typename Escape>
void walkText(std::string_view text, const std::array<std::uint8_t, 256>& kinds, bool codes,
              Plain plain, Code code, Escape escape) {
  auto kindAt = [&kinds](const char* at) { return kinds[static_cast<std::uint8_t>(*at)]; };
  std::uint8_t stop = codes ? kColourMark : kEscaped;  // the kinds below it go as they are
  const char* at = text.data();
  const char* end = at + text.size();
  while (at != end) {
    const char* run = at;
    while (at != end && kindAt(at) < stop) ++at;
    if (at != run) plain(run, at);
    if (at == end) break;
    if (kindAt(at) == kEscaped) {
      escape(static_cast<std::uint8_t>(*at++));
    } else if (ColourCode found = colourCodeAt(at, end); found.length != 0) {
      if (found.number >= 0) code(found.number);
      at += found.length;
    } else {
      plain(at, at + 1);
      ++at;
    }
  }
}

/// A run of walkText's put at the end of out as it is.
inline auto appendingTo(std::string& out) {
  return [&out](const char* from, const char* to) {
    out.append(from, static_cast<std::size_t>(to - from));
  };
}

/// Spaces removed, then filled with spaces to 13 characters when 12 or fewer remain.
Text compactFileName(std::string_view paddedName);
/// The DOS name of a padded one, NAME    .EXT as NAME.EXT: every blank left out, as
/// compactFileName without its column's padding. DOS names hold no blank, so that this is
/// the name a download directory holds and a download link names.
std::string plainFileName(std::string_view paddedName);
/// Whether text is plainFileName(paddedName), told without making it.
bool isPlainFileName(std::string_view text, std::string_view paddedName);
/// A padded name as the pages show it: the blanks that pad the name and the extension go,
/// those inside either stay, as the board shows them to its callers (plainFileName is the
/// name on disk).
struct ShownFileName {
  std::string_view base;
  std::string_view extension;  // from the "." on; empty when there is none
};
ShownFileName shownFileName(std::string_view paddedName);
std::uint16_t sizeInKilobytes(std::uint16_t blockCount, std::uint8_t lastBlockBytes);
/// M/D/YY
Text headerDateText(std::int16_t month, std::int16_t day, std::int16_t year);
/// MM/DD/YY
Text dirDateText(std::int16_t month, std::int16_t day, std::int16_t year);
bool isLeapYear(std::int16_t year);
/// Days since 1 January 1985, counted in 16 bits.
std::uint16_t dayNumber(std::int16_t month, std::int16_t day, std::int16_t year);
std::uint16_t todayDayNumber();

/// Pascal's Write(text:width): the text after enough spaces to fill width columns; a longer
/// text is written whole.
Text rightAlign(std::string_view text, std::size_t width);
Text repeated(std::uint8_t c, std::size_t count);
/// The one character.
Text charText(std::uint8_t c);

}  // namespace listing
