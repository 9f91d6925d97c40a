#include "listing/utf8_copy.h"

#include <cstring>

#include "console/glyphs.h"

namespace listing {
namespace {

// A CR, the byte after it at next: the two one LF where that is an LF, else the CR's glyph.
// Past what it took.
const char* afterCr(const char* next, char*& out) {
  if (*next == '\n') {
    *out++ = '\n';
    return next + 1;
  }
  out = console::putGlyph(out, '\r');
  return next;
}

// Converts the bytes from at to end, a piece of the list, writing at out, which has room for
// three bytes a byte; where the writing ended. A CR at the piece's end waits for the next.
char* convert(const char* at, const char* end, bool& carriedCr, char* out) {
  if (carriedCr && at != end) {
    carriedCr = false;
    at = afterCr(at, out);
  }
  while (at != end) {
    const char* run = at;
    at = console::ownGlyphsEnd(at, end);
    std::memcpy(out, run, static_cast<std::size_t>(at - run));
    out += at - run;
    if (at == end) break;
    auto byte = static_cast<std::uint8_t>(*at++);
    if (byte != '\r') {
      out = console::putGlyph(out, byte);
    } else if (at == end) {
      carriedCr = true;
    } else {
      at = afterCr(at, out);
    }
  }
  return out;
}

constexpr std::size_t roomFor(std::size_t bytes) { return 3 * bytes + 3; }

}  // namespace

void Utf8Copy::take(std::string_view cp437) {
  if (roomFor(cp437.size()) > room_) {
    room_ = roomFor(cp437.size());
    piece_.reset(new char[room_]);
  }
  char* end = convert(cp437.data(), cp437.data() + cp437.size(), carriedCr_, piece_.get());
  out_.write(std::string_view(piece_.get(), static_cast<std::size_t>(end - piece_.get())));
}

void Utf8Copy::finish() {
  if (carriedCr_) {
    char glyph[3];
    out_.write(
        std::string_view(glyph, static_cast<std::size_t>(console::putGlyph(glyph, '\r') - glyph)));
    carriedCr_ = false;
  }
  out_.finish();
}

std::string utf8Copy(std::string_view cp437) {
  std::string out(roomFor(cp437.size()), '\0');
  bool carriedCr = false;
  char* end = convert(cp437.data(), cp437.data() + cp437.size(), carriedCr, out.data());
  if (carriedCr) end = console::putGlyph(end, '\r');
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

}  // namespace listing
