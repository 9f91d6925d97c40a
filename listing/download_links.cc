/*
 * Builds a file's download link from a URL pattern with placeholders. downloadHref decides whether
 * there is a link at all, an empty string meaning none; downloadUrl fills the pattern in with
 * percent-encoded values, and the result is then escaped for the page. unknownPlaceholder finds
 * the first word in braces that the pattern may not use.
 */
#include "listing/download_links.h"

#include <array>

#include "listing/web_markup.h"

namespace listing {
namespace {

// Must match the branches of downloadUrl: a name added here alone passes unknownPlaceholder, yet
// stays in the URL as written.
constexpr std::array<std::string_view, 5> kPlaceholders = {"{area}", "{dir}", "{drive}", "{path}",
                                                           "{file}"};

// Each part of the path encoded, the "/" between them kept.
void appendEncodedPath(std::string& out, std::string_view path) {
  for (std::size_t slash; !path.empty(); path.remove_prefix(slash + 1)) {
    slash = std::min(path.find('/'), path.size());
    appendPercentEncoded(out, path.substr(0, slash));
    // The last part has no "/" after it, and remove_prefix would be asked for one character more
    // than is left.
    if (slash == path.size()) break;
    out += '/';
  }
}

}  // namespace

void appendPercentEncoded(std::string& out, std::string_view value) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : value) {
    // Where char is signed, a byte from 0x80 up would be negative and index kHex out of range; as
    // unsigned, 0xE9 becomes %E9.
    auto byte = static_cast<unsigned char>(c);
    bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                      byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
}

std::string downloadUrl(std::string_view pattern, const DownloadPlace& place,
                        std::string_view file) {
  std::string out;
  // Scans the pattern alone, so a value put in is not searched for placeholders. With path "util"
  // and file "A B.ZIP", "/get/{path}" gives "/get/util/A%20B.ZIP".
  for (std::size_t at = 0; at < pattern.size();) {
    std::string_view rest = pattern.substr(at);
    if (rest.starts_with("{area}") || rest.starts_with("{dir}")) {
      appendPercentEncoded(out, place.area);
    } else if (rest.starts_with("{drive}")) {
      if (place.drive != 0) out += place.drive;
    } else if (rest.starts_with("{path}")) {
      appendEncodedPath(out, place.path);
      if (!place.path.empty()) out += '/';
      appendPercentEncoded(out, file);
    } else if (rest.starts_with("{file}")) {
      appendPercentEncoded(out, file);
    } else {
      out += pattern[at++];
      continue;
    }
    at += rest.find('}') + 1;
  }
  return out;
}

std::optional<std::string> unknownPlaceholder(std::string_view pattern) {
  for (std::size_t open = pattern.find('{'); open != std::string_view::npos;
       open = pattern.find('{', open + 1)) {
    std::size_t close = pattern.find('}', open);
    // An unclosed brace takes the rest of the pattern as its word, so "{fil" is reported as it
    // stands.
    std::string_view word = pattern.substr(
        open, close == std::string_view::npos ? std::string_view::npos : close - open + 1);
    bool known = false;
    for (std::string_view placeholder : kPlaceholders) known = known || word == placeholder;
    if (!known) return std::string(word);
  }
  return std::nullopt;
}

std::string downloadHref(std::string_view pattern, const DownloadPlace& place,
                         const ListedFile& file) {
  if (pattern.empty() || !file.online || file.nameOnDisk.empty()) return "";
  std::string href;
  // Escaped last and as a whole, for the pattern's own text, an "&" between parameters for one, is
  // copied without encoding.
  appendEscapedText(href, downloadUrl(pattern, place, file.nameOnDisk));
  return href;
}

}  // namespace listing
