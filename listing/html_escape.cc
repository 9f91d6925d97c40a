#include "listing/html_escape.h"

#include "console/glyphs.h"
#include "listing/format.h"

namespace listing {
namespace {

// Characters that are their own glyph and need no escaping: the bulk of every text.
bool isPlain(char c) {
  return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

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
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    while (i < text.size() && isPlain(text[i])) ++i;
    out.append(text.data() + start, i - start);
    if (i < text.size()) appendEscaped(out, static_cast<std::uint8_t>(text[i++]));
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
  void text(std::string_view run) {
    if (run.empty()) return;
    if (changed_) reopen();
    appendEscapedText(out_, run);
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
    if (foreground_ >= 0) out_ += "c" + std::to_string(foreground_);
    if (both) out_ += ' ';
    if (background_ >= 0) out_ += "b" + std::to_string(background_);
    out_ += both ? "\">" : ">";
  }

  std::string& out_;
  bool open_ = false;
  bool changed_ = false;  // a colour code came since the span was opened
  int foreground_ = -1;
  int background_ = -1;
};

}  // namespace

void appendHostMarkup(std::string& out, std::string_view text) {
  ColourSpans spans(out);
  splitColourCodes(
      text, [&](int code) { spans.code(code); }, [&](std::string_view run) { spans.text(run); });
}

}  // namespace listing
