// The two screens that end a run: the fatal-error screen and the help screen.
#pragma once

#include <string_view>

namespace console {

/// Shows the fatal-error screen with the message and ends the run with exit code 1.
[[noreturn]] void fatalError(std::string_view message);
/// Shows the help screen (the switch summary without a terminal) and ends with exit code 2.
[[noreturn]] void showHelp();

}  // namespace console
