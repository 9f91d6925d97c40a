// DOS file names as the board and the configuration file write them.
#pragma once

#include <string_view>

#include "base/counted_string.h"

namespace base {

/// Both separate directories: the board writes "\", a sysop on Linux may write "/".
constexpr bool isDirectorySeparator(char c) { return c == '\\' || c == '/'; }

/// A path cut where its last part begins: after the last separator, else after a bare drive
/// ("C:NAME"), else at the start.
struct SplitPath {
  std::string_view directory;  // up to and including the separator or the drive
  std::string_view last;       // the rest
};
constexpr SplitPath splitLast(std::string_view path) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (isDirectorySeparator(path[i])) cut = i + 1;
  }
  if (cut == 0 && path.size() >= 2 && path[1] == ':') cut = 2;
  return {path.substr(0, cut), path.substr(cut)};
}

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
