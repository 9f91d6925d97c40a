#include "console/key_decoder.h"

#include "base/ascii.h"
#include "console/glyphs.h"

namespace console {
namespace {

using Kind = DecodedInput::Kind;

constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                       kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83, kF1 = 59,
                       kShiftTab = 15;

DecodedInput character(std::size_t length, std::uint8_t code) {
  return {Kind::character, length, code, {}};
}
DecodedInput extended(std::size_t length, std::uint8_t scan) {
  return {Kind::extendedKey, length, scan, {}};
}
DecodedInput dropped(std::size_t length) { return {Kind::dropped, length, 0, {}}; }
DecodedInput needMore(std::size_t have, bool atRest) {
  return atRest ? dropped(have) : DecodedInput{Kind::needMore, 0, 0, {}};
}

// The PC's scan codes of the letter keys, for Alt with a letter.
std::uint8_t letterScan(char letter) {
  static constexpr char kRows[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
  char upper = base::upperAscii(letter);
  for (std::size_t i = 0; i < sizeof kRows; ++i) {
    if (kRows[i] == upper) return static_cast<std::uint8_t>(16 + i);
  }
  return 0;
}

// The letter that ends a CSI or SS3 sequence: arrows, Home, End, Shift-Tab, xterm's F1-F4.
std::uint8_t finalScan(char final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'Z':
      return kShiftTab;
    case 'P':
      return kF1;
    case 'Q':
      return kF1 + 1;
    case 'R':
      return kF1 + 2;
    case 'S':
      return kF1 + 3;
    default:
      return 0;
  }
}

// ESC [ n ~ of VT220, rxvt and the Linux console.
std::uint8_t tildeScan(int n) {
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPageUp;
    case 6:
      return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<std::uint8_t>(kF1 + n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<std::uint8_t>(kF1 + 5 + n - 17);
    default:
      return 0;
  }
}

DecodedInput decodeMouse(std::string_view bytes, bool atRest) {
  // ESC [ < b ; x ; y M|m
  int values[3] = {0, 0, 0};
  int field = 0;
  for (std::size_t i = 3; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c >= '0' && c <= '9') {
      if (values[field] < 100000) values[field] = values[field] * 10 + (c - '0');
    } else if (c == ';' && field < 2) {
      ++field;
    } else if ((c == 'M' || c == 'm') && field == 2) {
      DecodedInput event{Kind::mouse, i + 1, 0, {}};
      event.mouse = MouseReport{values[0], values[1], values[2], c == 'm'};
      return event;
    } else {
      return dropped(i);
    }
  }
  return needMore(bytes.size(), atRest);
}

// The Linux console's F1 to F5: ESC [ [ A to E.
DecodedInput decodeConsoleFunctionKey(std::string_view bytes, bool atRest) {
  if (bytes.size() < 4) return needMore(bytes.size(), atRest);
  if (bytes[3] >= 'A' && bytes[3] <= 'E') {
    return extended(4, static_cast<std::uint8_t>(kF1 + bytes[3] - 'A'));
  }
  return dropped(4);
}

// The first parameter of a sequence, which names the key (those after it, modifiers, do not
// change it); -1 for one that is not a number of a key.
int keyNumber(std::string_view parameters) {
  int key = 0;
  for (char c : parameters.substr(0, parameters.find(';'))) {
    if (c < '0' || c > '9' || key > 1000) return -1;
    key = key * 10 + (c - '0');
  }
  return key;
}

DecodedInput decodeCsi(std::string_view bytes, bool atRest) {
  if (bytes.size() < 3) return needMore(bytes.size(), atRest);
  if (bytes[2] == '<') return decodeMouse(bytes, atRest);
  if (bytes[2] == '[') return decodeConsoleFunctionKey(bytes, atRest);
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;  // parameters
  std::string_view parameters = bytes.substr(2, i - 2);
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;  // intermediates
  if (i == bytes.size()) return needMore(bytes.size(), atRest);
  char final = bytes[i];
  if (final < 0x40 || final > 0x7E) return dropped(i);  // not a sequence: drop what came before
  int key = keyNumber(parameters);
  if (key < 0) return dropped(i + 1);
  // A letter names the key alone, or with a first parameter of 1 before its modifiers.
  std::uint8_t scan = final == '~' ? tildeScan(key) : key <= 1 ? finalScan(final) : 0;
  if (scan == 0) return dropped(i + 1);
  return extended(i + 1, scan);
}

// ESC O and a letter: the keys of the application keypad and cursor modes.
DecodedInput decodeSs3(std::string_view bytes, bool atRest) {
  if (bytes.size() == 2) return atRest ? extended(2, letterScan('O')) : needMore(2, false);
  if (bytes[2] == 'M') return character(3, 13);  // the keypad's Enter
  std::uint8_t scan = finalScan(bytes[2]);
  return scan != 0 ? extended(3, scan) : dropped(3);
}

DecodedInput decodeEscape(std::string_view bytes, bool atRest) {
  if (bytes.size() == 1) return atRest ? character(1, 27) : needMore(1, false);
  char next = bytes[1];
  if (next == '[') {
    if (bytes.size() == 2 && atRest) return dropped(2);  // Alt with [
    return decodeCsi(bytes, atRest);
  }
  if (next == 'O') return decodeSs3(bytes, atRest);
  if (base::isAsciiLetter(next)) return extended(2, letterScan(next));
  if (next > 0x20 && next < 0x7F) return dropped(2);  // Alt with a key the PC had no code for
  return character(1, 27);                            // Esc, then whatever follows on its own
}

DecodedInput decodeUtf8(std::string_view bytes, bool atRest) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t n = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (n == 0 || lead >= 0xF8) return dropped(1);
  if (bytes.size() < n) return needMore(bytes.size(), atRest);
  char32_t c = lead & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) {
    auto b = static_cast<unsigned char>(bytes[k]);
    if ((b & 0xC0) != 0x80) return dropped(k);
    c = (c << 6) | (b & 0x3F);
  }
  // Only the upper half: the glyphs of the control bytes do not stand for control keys.
  std::optional<std::uint8_t> code = byteOfGlyph(c);
  return code && *code >= 0x80 ? character(n, *code) : dropped(n);
}

}  // namespace

DecodedInput decodeInput(std::string_view bytes, bool atRest) {
  if (bytes.empty()) return {Kind::needMore, 0, 0, {}};
  auto b = static_cast<unsigned char>(bytes[0]);
  if (b == 0x1B) return decodeEscape(bytes, atRest);
  if (b == 0x7F) return character(1, 8);  // the terminal's Backspace
  if (b < 0x80) return character(1, b);
  return decodeUtf8(bytes, atRest);
}

}  // namespace console
