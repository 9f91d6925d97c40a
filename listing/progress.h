// What the list loop tells about its progress: which area it lists, and each record read.
// The status screen shows it; the plain log and the tests' recorders take it too.
#pragma once

#include <cstdint>
#include <string_view>

namespace listing {

class Progress {
 public:
  virtual ~Progress() = default;
  /// An area's listing begins; records is the number its .DIR holds then.
  virtual void areaBegins(std::string_view dirName, std::int32_t records) = 0;
  /// One more record of the area was read: read of them so far.
  virtual void recordRead(std::int32_t read) = 0;
};

/// The plain log shows no progress: a nightly job's output stays the lines it always was.
class NoProgress : public Progress {
 public:
  void areaBegins(std::string_view, std::int32_t) override {}
  void recordRead(std::int32_t) override {}
};

}  // namespace listing
