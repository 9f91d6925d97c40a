// The key decoder on any terminal bytes: every event takes at least one byte and no more
// than it was given; at rest nothing is left waiting for more. Fed as it arrives, in pieces
// whose sizes the input chooses, decoding costs no more than a constant times its length.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/key_decoder.h"
#include "console/key_stream.h"

namespace {

// The cost bound on its own input: a paste of megabytes of one unfinished sequence, the
// case that a decoder rescanning from the sequence's start turns quadratic.
const bool kLinearOnAHugePaste = [] {
  std::string paste = "\x1b[<" + std::string(1 << 20, '7');
  console::KeyStream stream;
  for (std::size_t at = 0; at < paste.size(); at += 256) {
    stream.feed(std::string_view(paste).substr(at, 256), [](const console::DecodedInput&) {});
  }
  if (stream.bytesExamined() > 4 * paste.size()) std::abort();
  return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (std::size_t prefix = 0; prefix <= rest.size() && prefix < 16; ++prefix) {
    console::DecodedInput early = console::decodeInput(rest.substr(0, prefix), false);
    if (early.kind != console::DecodedInput::Kind::needMore && early.length > prefix)
      __builtin_trap();
  }

  console::KeyStream stream;
  std::size_t piece = size == 0 ? 1 : 1 + data[0] % 64;
  auto check = [](const console::DecodedInput& event) {
    if (event.length == 0 || event.kind == console::DecodedInput::Kind::needMore) __builtin_trap();
  };
  for (std::size_t at = 0; at < rest.size(); at += piece)
    stream.feed(rest.substr(at, piece), check);
  stream.rest(check);
  // Each piece may have the unfinished sequence before it looked at again: at most the
  // longest sequence a byte, whatever the input.
  constexpr std::size_t kPerByte = console::KeyStream::kLongestSequence + 2;
  if (stream.waiting() || stream.bytesExamined() > kPerByte * size) __builtin_trap();

  while (!rest.empty()) {
    console::DecodedInput event = console::decodeInput(rest, true);
    if (event.kind == console::DecodedInput::Kind::needMore) __builtin_trap();
    if (event.length == 0 || event.length > rest.size()) __builtin_trap();
    rest.remove_prefix(event.length);
  }
  return kLinearOnAHugePaste ? 0 : 1;
}
