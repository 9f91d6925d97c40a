#include "console/key_stream.h"

namespace console {

void KeyStream::feed(std::string_view bytes, const Emit& emit) {
  pending_.append(bytes);
  decode(false, emit);
}

void KeyStream::rest(const Emit& emit) { decode(true, emit); }

void KeyStream::clear() {
  pending_.clear();
  skipping_ = false;
}

// The parameter and intermediate bytes of a dropped sequence, and the final byte that ends
// it; any other byte is input of its own again.
void KeyStream::skipRestOfSequence() {
  std::size_t i = 0;
  while (i < pending_.size() && pending_[i] >= 0x20 && pending_[i] <= 0x3F) ++i;
  if (i < pending_.size()) {
    skipping_ = false;
    if (pending_[i] >= 0x40 && pending_[i] <= 0x7E) ++i;
  }
  examined_ += i;
  pending_.erase(0, i);
}

void KeyStream::decode(bool atRest, const Emit& emit) {
  std::size_t start = 0;
  while (start < pending_.size()) {
    if (skipping_) {
      pending_.erase(0, start);
      start = 0;
      skipRestOfSequence();
      continue;
    }
    std::string_view rest = std::string_view(pending_).substr(start);
    DecodedInput event = decodeInput(rest, atRest);
    if (event.kind == DecodedInput::Kind::needMore) {
      examined_ += rest.size();
      if (rest.size() > kLongestSequence) {
        pending_.clear();
        skipping_ = true;
        return;
      }
      break;
    }
    examined_ += event.length;
    if (event.kind != DecodedInput::Kind::dropped) emit(event);
    start += event.length;
  }
  pending_.erase(0, start);
}

}  // namespace console
