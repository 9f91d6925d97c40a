// The key decoder on any terminal bytes: every event takes at least one byte and no more
// than it was given; at rest nothing is left waiting for more.
#include <cstdint>
#include <string_view>

#include "console/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (std::size_t prefix = 0; prefix <= rest.size() && prefix < 16; ++prefix) {
    console::InputEvent early = console::decodeInput(rest.substr(0, prefix), false);
    if (early.kind != console::InputEvent::Kind::needMore && early.length > prefix)
      __builtin_trap();
  }
  while (!rest.empty()) {
    console::InputEvent event = console::decodeInput(rest, true);
    if (event.kind == console::InputEvent::Kind::needMore) __builtin_trap();
    if (event.length == 0 || event.length > rest.size()) __builtin_trap();
    rest.remove_prefix(event.length);
  }
  return 0;
}
