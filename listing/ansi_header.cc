#include "listing/ansi_header.h"

#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>

#include "console/glyphs.h"
#include "listing/format.h"
#include "listing/html_escape.h"

namespace listing {
namespace {

constexpr int kColumns = 80;
// Rows beyond these are more than any header's art: they are shown as plain text lines, so
// that a huge header costs no more than this screen.
constexpr std::size_t kMostRows = 1000;
constexpr char kEscape = 0x1B;

// The PC's colour numbers count blue and red the other way round from ANSI's.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The line's bytes for the emulator: controls that a DOS screen acts on as they are, every
// other byte as the UTF-8 of its code page 437 glyph, pipe colour codes as the SGR sequence
// of the same colour.
void appendForEmulator(std::string& out, std::string_view line) {
  splitColourCodes(
      line,
      [&](int code) {
        if (code <= 15) {
          out += std::string("\x1b[") + (code >= 8 ? "1;" : "22;") + "3" +
                 std::to_string(kAnsiOfPc[code & 7]) + "m";
        } else if (code <= 23) {
          out += "\x1b[4" + std::to_string(kAnsiOfPc[(code - 16) & 7]) + "m";
        }
      },
      [&](std::string_view text) {
        for (char c : text) {
          auto byte = static_cast<std::uint8_t>(c);
          if (c == kEscape || c == '\b' || c == '\t' || (byte >= 0x20 && byte < 0x7F)) {
            out += c;
          } else {
            console::appendGlyph(out, byte);
          }
        }
      });
  out += "\r\n";
}

struct Pen {
  int foreground = 7;
  int background = 0;
  bool blink = false;
  bool operator==(const Pen&) const = default;
};

Pen penOf(const VTermScreenCell& cell) {
  Pen pen;
  if (VTERM_COLOR_IS_INDEXED(&cell.fg)) {
    int index = cell.fg.indexed.idx & 15;
    pen.foreground = (index & 8) | kPcOfAnsi[index & 7];
  }
  if (VTERM_COLOR_IS_INDEXED(&cell.bg)) pen.background = kPcOfAnsi[cell.bg.indexed.idx & 7];
  if (cell.attrs.bold && pen.foreground < 8) pen.foreground += 8;
  pen.blink = cell.attrs.blink != 0;
  return pen;
}

void openSpan(std::string& out, const Pen& pen) {
  if (pen == Pen{}) return;
  out += "<span class=\"c" + std::to_string(pen.foreground);
  if (pen.background != 0) out += " b" + std::to_string(pen.background);
  if (pen.blink) out += " bl";
  out += "\">";
}

// One row of the screen, trailing blanks on the plain background cut.
std::string rowMarkup(VTermScreen* screen, int row) {
  std::vector<std::pair<char32_t, Pen>> cells;
  for (int column = 0; column < kColumns; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
    cells.emplace_back(cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]),
                       penOf(cell));
  }
  while (!cells.empty() && cells.back().first == U' ' && cells.back().second.background == 0 &&
         !cells.back().second.blink) {
    cells.pop_back();
  }
  std::string out;
  Pen current;
  for (const auto& [glyph, pen] : cells) {
    if (!(pen == current)) {
      if (!(current == Pen{})) out += "</span>";
      openSpan(out, pen);
      current = pen;
    }
    // The glyphs are Unicode now: only the five markup characters need escaping.
    if (glyph < 0x80) {
      appendEscaped(out, static_cast<std::uint8_t>(glyph));
    } else {
      console::appendCodePoint(out, glyph);
    }
  }
  if (!(current == Pen{})) out += "</span>";
  return out;
}

}  // namespace

std::string renderedHeaderMarkup(const std::vector<std::string>& lines) {
  if (lines.empty()) return "";
  std::size_t shown = std::min(lines.size(), kMostRows);
  int rows = static_cast<int>(std::max<std::size_t>(shown + 1, 25));
  VTerm* vt = vterm_new(rows, kColumns);
  if (vt == nullptr) throw std::bad_alloc();
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  if (screen == nullptr) {
    vterm_free(vt);
    throw std::bad_alloc();
  }
  vterm_screen_reset(screen, 1);
  std::string bytes;
  for (std::size_t i = 0; i < shown; ++i) appendForEmulator(bytes, lines[i]);
  vterm_input_write(vt, bytes.data(), bytes.size());
  std::vector<std::string> markup;
  for (int row = 0; row < rows; ++row) markup.push_back(rowMarkup(screen, row));
  vterm_free(vt);
  while (!markup.empty() && markup.back().empty()) markup.pop_back();
  std::string out;
  for (const std::string& row : markup) out += row + "\n";
  for (std::size_t i = shown; i < lines.size(); ++i) out += hostMarkup(lines[i]) + "\n";
  return out;
}

}  // namespace listing
