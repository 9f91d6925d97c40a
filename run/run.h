// One run, from process start to exit code.
#pragma once

#include <string>

#include "console/console.h"
#include "run/switches.h"

namespace run {

/// Runs the program on the console and returns its exit code. Every orderly end (normal,
/// fatal error, help, run-time error, Ctrl-C) comes back here, the files closed on the way.
int mainProgram(console::Console& console, const Parameters& parameters);

/// --version: answered before the console starts, so that nothing on a terminal changes.
bool asksForVersion(const Parameters& parameters);
/// "vorn 7.0Γ" and a line end, in UTF-8.
std::string versionLine();

}  // namespace run
