/*
 * Yields the calendar date of a pinned moment or of the system clock's.
 */
#include "platform/clock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace platform {

Date today() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  const char* pinned = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  errno = 0;
  long long seconds = pinned != nullptr ? std::strtoll(pinned, &end, 10) : 0;
  // An empty value, trailing text as in "12x" or overflow (seen in errno, hence cleared above)
  // falls back to the local date.
  if (pinned != nullptr && *pinned != '\0' && end != nullptr && *end == '\0' && errno == 0) {
    std::time_t at = static_cast<std::time_t>(seconds);
    gmtime_r(&at, &parts);
  } else {
    localtime_r(&now, &parts);
  }
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

}  // namespace platform
