#pragma once

#include <string_view>

namespace run {

/// Shows the fatal-error screen with the message and ends the run with exit code 1.
[[noreturn]] void fatalError(std::string_view message);
/// Shows the switch summary and ends the run with exit code 2.
[[noreturn]] void showHelp();

}  // namespace run
