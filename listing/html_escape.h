// The board's texts as text of a web page, and their pipe colour codes as coloured spans:
// below the markup of both web outputs and the header's screen, which all write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace listing {

/// Markup of many short pieces composed in a buffer of its own and appended at once: the
/// fixed parts of every row, of which a board has up to a million. N bytes at the most.
template <std::size_t N>
class ComposedMarkup {
 public:
  void put(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void put(char c) { *at_++ = c; }
  char* at() { return at_; }
  void skip(std::size_t count) { at_ += count; }
  void appendTo(std::string& out) const {
    out.append(bytes_, static_cast<std::size_t>(at_ - bytes_));
  }

 private:
  char bytes_[N];
  char* at_ = bytes_;
};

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
  // "</span><span class=\"c15 b7\">" at the most.
  using Tag = ComposedMarkup<32>;
  static void putClass(Tag& tag, char letter, int colour);

  std::string& out_;
  bool open_ = false;
  bool changed_ = false;  // a colour code came since the span was opened
  int foreground_ = -1;
  int background_ = -1;
};

}  // namespace listing
