// The two screens that end a run: the fatal-error screen and the help screen.
#pragma once

#include <string_view>

#include "console/console.h"

namespace console {

/// The fatal-error screen with the message (fatalError throws it up to the run, which shows
/// it here and ends with exit code 1).
/// detail, when given, is the line below the message: the file and the reason.
void showFatalError(Console& console, std::string_view message, std::string_view detail = {});
/// The switch summary as lines of text: the help screen without a terminal.
void writeHelpText(Console& console);
/// Shows the help screen (the switch summary without a terminal) and ends with exit code 2.
[[noreturn]] void showHelp(Console& console);

}  // namespace console
