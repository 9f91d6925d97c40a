/*
 * Matches whole names without recursion; "." is an ordinary character here, so "*.*" needs a dot
 * in the name.
 */
#include "platform/name_pattern.h"

#include "base/ascii.h"

namespace platform {

bool hasPattern(std::string_view name) {
  return name.find_first_of("?*") != std::string_view::npos;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
  // Iterative wildcard match with one backtrack point for the last "*".
  std::size_t p = 0, n = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || base::lowerAscii(pattern[p]) == base::lowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      // The last "*" takes one more character and the rest is retried: "*ab" on "aab" fails at the
      // second "a", then matches from index 1.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace platform
