#include "console/glyphs.h"

#include <array>
#include <bit>
#include <cstring>
#include <map>

#include "base/words.h"

namespace console {
namespace {

// Code page 437 as the PC's text screen shows it, the control codes included: on a
// terminal every byte becomes its glyph, so no host text can reach it as a control byte.
constexpr char32_t kGlyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

char32_t glyphOf(std::uint8_t ch) { return kGlyphs[ch]; }

std::optional<std::uint8_t> byteOfGlyph(char32_t glyph) {
  static const std::map<char32_t, std::uint8_t> bytes = [] {
    std::map<char32_t, std::uint8_t> m;
    for (int c = 255; c >= 1; --c) m[kGlyphs[c]] = static_cast<std::uint8_t>(c);
    return m;
  }();
  auto found = bytes.find(glyph);
  if (found == bytes.end()) return std::nullopt;
  return found->second;
}

namespace {

// Each glyph's UTF-8 bytes, worked out once: whole lists go through here.
struct Utf8Glyph {
  std::uint8_t length = 0;
  char bytes[3] = {};
};

constexpr std::array<Utf8Glyph, 256> kUtf8 = [] {
  std::array<Utf8Glyph, 256> table{};
  for (std::size_t ch = 0; ch < 256; ++ch) {
    char32_t c = kGlyphs[ch];
    Utf8Glyph& g = table[ch];
    if (c < 0x80) {
      g.length = 1;
      g.bytes[0] = static_cast<char>(c);
    } else if (c < 0x800) {
      g.length = 2;
      g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
      g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      g.length = 3;
      g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
      g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return table;
}();

// The printable ASCII characters are their own glyphs.
constexpr bool isOwnGlyph(char c) { return c >= 0x20 && c < 0x7F; }

// The high bit of the first byte of the word that is not its own glyph, with maybe others
// after it: a byte below 0x20 makes its own high bit by the subtraction, 0x7F by the
// addition, one from 0x80 on has it. Only a byte so flagged lends to or carries into the
// byte after it, so that none before the first is flagged.
constexpr std::uint64_t notOwnGlyphs(std::uint64_t word) {
  return ((word - base::kEveryByte * 0x20) | (word + base::kEveryByte) | word) & base::kHighBits;
}

}  // namespace

// Every byte of a UTF-8 copy of the list passes here, eight at a step; a run of the list
// ends at its line's CR, so that the bytes are looked at one by one only at a piece's end.
const char* ownGlyphsEnd(const char* from, const char* to) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; to - from >= 8; from += 8) {
      if (std::uint64_t found = notOwnGlyphs(base::loadWord(from)); found != 0) {
        return from + std::countr_zero(found) / 8;
      }
    }
  }
  while (from != to && isOwnGlyph(*from)) ++from;
  return from;
}

void appendGlyph(std::string& out, std::uint8_t ch) {
  const Utf8Glyph& g = kUtf8[ch];
  out.append(g.bytes, g.length);
}

char* putGlyph(char* out, std::uint8_t ch) {
  const Utf8Glyph& g = kUtf8[ch];
  std::memcpy(out, g.bytes, sizeof g.bytes);
  return out + g.length;
}

void appendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void appendUtf8(std::string& out, std::string_view cp437) {
  const char* at = cp437.data();
  const char* end = at + cp437.size();
  while (at != end) {
    const char* run = at;
    at = ownGlyphsEnd(at, end);
    out.append(run, static_cast<std::size_t>(at - run));
    if (at != end) appendGlyph(out, static_cast<std::uint8_t>(*at++));
  }
}

std::string toUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  appendUtf8(out, cp437);
  return out;
}

namespace {

// Code page 437 from 128 on, each glyph's nearest ASCII character.
constexpr char kAsciiHigh[129] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>"  // 128-175
    "###||||++||+++++++++-++++++++=+++++++++++++#_##"   // 176-222, blocks and lines
    "-aBGpSsutFOOd8fen=+><()/~o..vn2# ";                // 223-255
// Below 32: the symbols the PC shows for the control bytes.
constexpr char kAsciiLow[33] = " @@****o*oo**!!*><|!PS_|^v><L-^v";

}  // namespace

namespace {

// The line-drawing set's letter of each glyph it draws: the code page's bytes that show it
// (double lines as single ones), then the letter.
struct Drawn {
  std::string_view bytes;
  char letter;
};
constexpr Drawn kLineDrawing[] = {
    {"\xB3\xBA", 'x'},          // │ ║
    {"\xC4\xCD", 'q'},          // ─ ═
    {"\xDA\xC9\xD5\xD6", 'l'},  // ┌ ╔ ╒ ╓
    {"\xBF\xBB\xB7\xB8", 'k'},  // ┐ ╗ ╖ ╕
    {"\xC0\xC8\xD3\xD4", 'm'},  // └ ╚ ╙ ╘
    {"\xD9\xBC\xBD\xBE", 'j'},  // ┘ ╝ ╜ ╛
    {"\xC3\xCC\xC6\xC7", 't'},  // ├ ╠ ╞ ╟
    {"\xB4\xB9\xB5\xB6", 'u'},  // ┤ ╣ ╡ ╢
    {"\xC2\xCB\xD1\xD2", 'w'},  // ┬ ╦ ╤ ╥
    {"\xC1\xCA\xCF\xD0", 'v'},  // ┴ ╩ ╧ ╨
    {"\xC5\xCE\xD7\xD8", 'n'},  // ┼ ╬ ╫ ╪
    {"\xB0\xB1\xB2", 'a'},      // ░ ▒ ▓
    {"\x04", '`'},              // ♦
    {"\xF8", 'f'},              // °
    {"\xF1", 'g'},              // ±
    {"\xF3", 'y'},              // ≤
    {"\xF2", 'z'},              // ≥
    {"\xE3", '{'},              // π
    {"\x9C", '}'},              // £
    {"\xFA\xF9", '~'},          // · ∙
};

}  // namespace

char lineDrawingOf(std::uint8_t ch) {
  for (const Drawn& drawn : kLineDrawing) {
    if (drawn.bytes.find(static_cast<char>(ch)) != std::string_view::npos) return drawn.letter;
  }
  return 0;
}

char nearestAscii(std::uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
  if (ch < 0x20) return kAsciiLow[ch];
  if (ch == 0x7F) return '^';
  return kAsciiHigh[ch - 128];
}

void appendAscii(std::string& out, std::string_view cp437) {
  for (char c : cp437) out += nearestAscii(static_cast<std::uint8_t>(c));
}

namespace {

// The bytes of the sequence the lead byte starts; 0 for a byte that starts none.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  return (lead >> 3) == 30 ? 4 : 0;
}

// The character that starts at utf8[i], i moved past it; none for a byte that starts no
// character, or a sequence cut short or broken.
std::optional<char32_t> nextCharacter(std::string_view utf8, std::size_t& i) {
  auto lead = static_cast<unsigned char>(utf8[i]);
  int length = sequenceLength(lead);
  if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) return std::nullopt;
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
    if ((next >> 6) != 2) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  i += static_cast<std::size_t>(length);
  return c;
}

}  // namespace

std::optional<std::string> fromUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::optional<char32_t> c = nextCharacter(utf8, i);
    if (!c) return std::nullopt;
    if (*c >= 0x20 && *c < 0x7F) {
      out += static_cast<char>(*c);
      continue;
    }
    std::optional<std::uint8_t> byte = byteOfGlyph(*c);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace console
