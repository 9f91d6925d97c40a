// A directory of this fuzzing process's own, for the readers that take a file by name.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace fuzz {

inline const std::string& scratchDirectory() {
  static const std::string directory = [] {
    std::string pattern = "/tmp/vorn-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return directory;
}

/// Writes the bytes to the file, replacing what it held.
inline void writeScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  if (!platform::writeAllTo(fd, {reinterpret_cast<const char*>(data), size})) std::abort();
  ::close(fd);
}

}  // namespace fuzz
