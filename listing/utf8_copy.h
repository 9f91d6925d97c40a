// The list again as UTF-8 text with LF line ends, for a browser or a UTF-8 terminal: every
// byte the glyph code page 437 shows for it, each CR LF pair one LF.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace listing {

class Utf8Copy {
 public:
  /// Written under a new name beside the target, which it replaces only at install().
  int create(platform::HostFiles& files, std::string_view path) {
    return out_.createOutput(files, path);
  }
  /// The next piece of the code page 437 list, as it is written.
  void take(std::string_view cp437);
  /// Written whole and forced to the disk, the old file still in place.
  void finish();
  /// In the old file's place: 0 or the DOS error number.
  int install() { return out_.install(); }

 private:
  platform::TextWriter out_;
  std::unique_ptr<char[]> piece_;  // the piece converted, kept for the next
  std::size_t room_ = 0;           // of piece_
  bool carriedCr_ = false;         // the piece before ended with a CR that an LF may complete
};

/// The whole conversion at once: what the copy of a list holding cp437 holds.
std::string utf8Copy(std::string_view cp437);

}  // namespace listing
