// Terminal input as it arrives, in pieces of any size, decoded into events. A sequence that
// has not ended after kLongestSequence bytes is no key of any terminal: it is dropped, and
// so is the rest of it as it comes, so that decoding stays linear in the input however
// hostile it is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "console/key_decoder.h"

namespace console {

class KeyStream {
 public:
  using Emit = std::function<void(const DecodedInput&)>;
  static constexpr std::size_t kLongestSequence = 32;

  /// Bytes that arrived: every event they complete is emitted (dropped ones are not).
  void feed(std::string_view bytes, const Emit& emit);
  /// Nothing more came for a while: a lone ESC is the Esc key, an unfinished sequence goes.
  void rest(const Emit& emit);
  /// Bytes of an unfinished sequence are waiting.
  bool waiting() const { return !pending_.empty(); }
  void clear();
  /// The bytes handed to the decoder so far, rescans included: what decoding cost.
  std::size_t bytesExamined() const { return examined_; }

 private:
  void decode(bool atRest, const Emit& emit);
  void skipRestOfSequence();

  std::string pending_;
  bool skipping_ = false;  // inside a sequence that was dropped for its length
  std::size_t examined_ = 0;
};

}  // namespace console
