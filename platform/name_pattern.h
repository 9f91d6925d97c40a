// The DOS wildcards of a file name: "?" one character, "*" any run of them, letters of
// either case alike.
#pragma once

#include <string_view>

namespace platform {

bool hasPattern(std::string_view name);
bool matchesPattern(std::string_view pattern, std::string_view name);

}  // namespace platform
