/*
 * Folds the name first and splits the folded copy at its last separator and the first dot after
 * it, copying each piece out of the local text.
 */
#include "base/file_name.h"

#include "base/ascii.h"

namespace base {

Text upperCase(std::string_view text) {
  Text out;
  for (char c : text.substr(0, Text::kCapacity)) {
    out += upperAscii(c);
  }
  return out;
}

FileNameParts splitFileName(std::string_view name) {
  Text upper = upperCase(name.substr(0, 79));
  std::string_view text = upper.view();
  std::size_t restAt = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isDirectorySeparator(text[i]) || text[i] == ':') restAt = i + 1;
  }
  std::string_view rest = text.substr(restAt);
  // Dots in the directory are passed over: "C:\A.B\list.tar.gz" gives "C:\A.B\", "LIST" and
  // ".TAR".
  std::size_t dot = rest.find('.');
  FileNameParts parts;
  parts.directory = Text(text.substr(0, restAt).substr(0, 67));
  parts.base = Text(rest.substr(0, dot).substr(0, 8));
  parts.extension = dot == std::string_view::npos ? Text() : Text(rest.substr(dot).substr(0, 4));
  return parts;
}

}  // namespace base
