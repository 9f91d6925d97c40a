#include "listing/utf8_copy.h"

#include "console/glyphs.h"

namespace listing {
namespace {

// Converts text, a piece of the list, onto out; a CR at its end waits for the next piece.
void convert(std::string_view text, bool& carriedCr, std::string& out) {
  if (carriedCr && !text.empty()) {
    carriedCr = false;
    if (text[0] == '\n') {
      out += '\n';
      text.remove_prefix(1);
    } else {
      console::appendGlyph(out, '\r');
    }
  }
  while (!text.empty()) {
    std::size_t cr = text.find('\r');
    console::appendUtf8(out, text.substr(0, cr));
    if (cr == std::string_view::npos) return;
    if (cr + 1 == text.size()) {
      carriedCr = true;
      return;
    }
    if (text[cr + 1] == '\n') {
      out += '\n';
      text.remove_prefix(cr + 2);
    } else {
      console::appendGlyph(out, '\r');
      text.remove_prefix(cr + 1);
    }
  }
}

}  // namespace

void Utf8Copy::take(std::string_view cp437) {
  piece_.clear();
  convert(cp437, carriedCr_, piece_);
  out_.write(piece_);
}

void Utf8Copy::finish() {
  if (carriedCr_) {
    piece_.clear();
    console::appendGlyph(piece_, '\r');
    out_.write(piece_);
    carriedCr_ = false;
  }
  out_.finish();
}

std::string utf8Copy(std::string_view cp437) {
  std::string out;
  bool carriedCr = false;
  convert(cp437, carriedCr, out);
  if (carriedCr) console::appendGlyph(out, '\r');
  return out;
}

}  // namespace listing
