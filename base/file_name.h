// DOS file names as the board and the configuration file write them.
#pragma once

#include <string_view>

#include "base/counted_string.h"

namespace base {

/// Both separate directories: the board writes "\", a sysop on Linux may write "/".
constexpr bool isDirectorySeparator(char c) { return c == '\\' || c == '/'; }

/// A name of the board's that is to stay a name in its directory (an area's DirName) but
/// holds "\", "/", ":" or "..", and so could lead out of it.
constexpr bool leadsOutOfItsDirectory(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos ||
         name.find("..") != std::string_view::npos;
}

/// Upper case for a to z only; every other byte of code page 437 stays as it is.
Text upperCase(std::string_view text);

struct FileNameParts {
  Text directory;  // up to and including the last "\", "/" or ":", at most 67 characters
  Text base;       // up to the first ".", at most 8
  Text extension;  // from that "." on, at most 4
};

/// Upper-cases the name (a to z), takes at most its first 79 characters and splits it.
FileNameParts splitFileName(std::string_view name);

}  // namespace base
