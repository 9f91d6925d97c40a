#include "listing/html_escape.h"

#include <array>

#include "console/glyphs.h"
#include "listing/format.h"

namespace listing {
namespace {

// The markup's five characters are escaped; the other bytes of printable ASCII are their own
// glyphs, and go as they are.
constexpr std::array<std::uint8_t, 256> kPageBytes = textBytes("&<>\"'");

}  // namespace

void appendEscaped(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    case '\'':
      out += "&#39;";
      return;
    default:
      // Every other byte is the glyph code page 437 shows for it: the control bytes too,
      // so that nothing of the board's texts reaches the page as anything but text.
      console::appendGlyph(out, byte);
  }
}

void appendEscapedText(std::string& out, std::string_view text) {
  walkText(
      text, kPageBytes, false, appendingTo(out), [](int) {},
      [&out](std::uint8_t byte) { appendEscaped(out, byte); });
}

std::string escaped(std::string_view text) {
  std::string out;
  appendEscapedText(out, text);
  return out;
}

std::string hostMarkup(std::string_view text) {
  std::string out;
  appendHostMarkup(out, text);
  return out;
}

void HostMarkup::code(int code) {
  if (code <= 15) {
    foreground_ = code;
  } else if (code <= 23) {
    background_ = code - 16;
  }
  changed_ = true;
}

void HostMarkup::reopen() {
  changed_ = false;
  // The span's end and the next one's start are composed whole and appended at once.
  Tag tag;
  if (open_) tag.put("</span>");
  open_ = foreground_ >= 0 || background_ >= 0;
  if (open_) {
    // Unquoted where the value is one word, as the markup allows: rows stay short.
    bool both = foreground_ >= 0 && background_ >= 0;
    tag.put(both ? "<span class=\"" : "<span class=");
    if (foreground_ >= 0) putClass(tag, 'c', foreground_);
    if (both) tag.put(' ');
    if (background_ >= 0) putClass(tag, 'b', background_);
    tag.put(both ? "\">" : ">");
  }
  tag.appendTo(out_);
}

// A colour's class: the letter and its number, 0 to 15.
void HostMarkup::putClass(Tag& tag, char letter, int colour) {
  tag.put(letter);
  if (colour >= 10) tag.put('1');
  tag.put(static_cast<char>('0' + colour % 10));
}

void appendHostMarkup(std::string& out, std::string_view text) {
  HostMarkup spans(out);
  walkText(
      text, kPageBytes, true, [&spans](const char* from, const char* to) { spans.text(from, to); },
      [&spans](int code) { spans.code(code); },
      [&spans](std::uint8_t byte) { spans.escapedByte(byte); });
}

}  // namespace listing
