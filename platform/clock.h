#pragma once

namespace platform {

struct Date {
  int year;   // four digits
  int month;  // 1 to 12
  int day;    // 1 to 31
};

/// The local date, or the UTC date of SOURCE_DATE_EPOCH (seconds) when that is set, so that
/// a list can be made again byte for byte.
Date today();

}  // namespace platform
