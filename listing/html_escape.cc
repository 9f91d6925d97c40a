#include "listing/html_escape.h"

#include <array>

#include "console/glyphs.h"
#include "listing/format.h"

namespace listing {
namespace {

// What each byte of a board's text is to a page: its own glyph that goes as it is (the
// bulk of every text), the start of a colour code where the text has them, or a byte that
// goes as an entity or as the glyph's UTF-8 bytes. Each byte is looked at once.
enum ByteKind : std::uint8_t { kAsItIs, kColourMark, kEscaped };
constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    bool plain = c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    kinds[static_cast<std::size_t>(c)] = plain ? kAsItIs : kEscaped;
  }
  kinds['|'] = kColourMark;
  kinds['^'] = kColourMark;
  return kinds;
}();

ByteKind kindOf(char c) { return static_cast<ByteKind>(kByteKinds[static_cast<unsigned char>(c)]); }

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
  const char* at = text.data();
  const char* end = at + text.size();
  while (at != end) {
    const char* run = at;
    while (at != end && kindOf(*at) != kEscaped) ++at;
    out.append(run, static_cast<std::size_t>(at - run));
    if (at != end) appendEscaped(out, static_cast<std::uint8_t>(*at++));
  }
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

namespace {

// The spans a host text's colour codes make: each run of text under the colours the codes
// before it chose, a span opened only when text follows, so that codes side by side make
// no empty span.
class ColourSpans {
 public:
  explicit ColourSpans(std::string& out) : out_(out) {}
  ~ColourSpans() {
    if (open_) out_ += "</span>";
  }
  ColourSpans(const ColourSpans&) = delete;
  ColourSpans& operator=(const ColourSpans&) = delete;

  void code(int code) {
    if (code <= 15) {
      foreground_ = code;
    } else if (code <= 23) {
      background_ = code - 16;
    }
    changed_ = true;
  }
  /// Text under the colours chosen so far.
  void text(const char* from, const char* to) {
    if (changed_) reopen();
    out_.append(from, static_cast<std::size_t>(to - from));
  }
  void escapedByte(std::uint8_t byte) {
    if (changed_) reopen();
    appendEscaped(out_, byte);
  }

 private:
  void reopen() {
    changed_ = false;
    if (open_) out_ += "</span>";
    open_ = foreground_ >= 0 || background_ >= 0;
    if (!open_) return;
    // Unquoted where the value is one word, as the markup allows: rows stay short.
    bool both = foreground_ >= 0 && background_ >= 0;
    out_ += both ? "<span class=\"" : "<span class=";
    if (foreground_ >= 0) appendClass('c', foreground_);
    if (both) out_ += ' ';
    if (background_ >= 0) appendClass('b', background_);
    out_ += both ? "\">" : ">";
  }

  // A colour's class: the letter and its number, 0 to 15.
  void appendClass(char letter, int colour) {
    out_ += letter;
    if (colour >= 10) out_ += '1';
    out_ += static_cast<char>('0' + colour % 10);
  }

  std::string& out_;
  bool open_ = false;
  bool changed_ = false;  // a colour code came since the span was opened
  int foreground_ = -1;
  int background_ = -1;
};

}  // namespace

// The codes as splitColourCodes reads them, in the same pass as the escaping.
void appendHostMarkup(std::string& out, std::string_view text) {
  ColourSpans spans(out);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* at = text.data();
  const char* end = at + text.size();
  while (at != end) {
    const char* run = at;
    while (at != end && kindOf(*at) == kAsItIs) ++at;
    if (at != run) spans.text(run, at);
    if (at == end) break;
    if (*at == '|' && end - at > 2 && digit(at[1]) && digit(at[2])) {
      spans.code((at[1] - '0') * 10 + (at[2] - '0'));
      at += 3;
    } else if (*at == '^' && end - at > 1 && digit(at[1])) {
      at += 2;
    } else {
      spans.escapedByte(static_cast<std::uint8_t>(*at++));
    }
  }
}

}  // namespace listing
