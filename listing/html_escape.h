// The board's texts as text of a web page, and their pipe colour codes as coloured spans:
// below the markup of both web outputs and the header's screen, which all write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace listing {

/// Each byte as the glyph code page 437 shows for it, the five markup characters escaped.
void appendEscaped(std::string& out, std::uint8_t byte);
void appendEscapedText(std::string& out, std::string_view text);
std::string escaped(std::string_view text);

/// The markup of a text of the board's users: each byte the glyph code page 437 shows,
/// escaped, pipe colour codes as coloured spans (^ codes dropped, as the list drops them).
std::string hostMarkup(std::string_view text);
void appendHostMarkup(std::string& out, std::string_view text);

/// appendHostMarkup's markup of one text told piece by piece, for a walk of the text that
/// makes other forms of it too: the spans its colour codes make, each opened only when text
/// follows, so that codes side by side make no empty span; the last is closed with the
/// object.
class HostMarkup {
 public:
  explicit HostMarkup(std::string& out) : out_(out) {}
  ~HostMarkup() {
    if (open_) out_ += "</span>";
  }
  HostMarkup(const HostMarkup&) = delete;
  HostMarkup& operator=(const HostMarkup&) = delete;

  /// A pipe colour code's number.
  void code(int code);
  /// Text under the colours chosen so far.
  void text(const char* from, const char* to) {
    if (changed_) reopen();
    out_.append(from, static_cast<std::size_t>(to - from));
  }
  /// A byte beyond printable ASCII or a markup character: its glyph, escaped.
  void escapedByte(std::uint8_t byte) {
    if (changed_) reopen();
    appendEscaped(out_, byte);
  }

 private:
  void reopen();
  static char* putClass(char* at, char letter, int colour);

  std::string& out_;
  bool open_ = false;
  bool changed_ = false;  // a colour code came since the span was opened
  int foreground_ = -1;
  int background_ = -1;
};

}  // namespace listing
