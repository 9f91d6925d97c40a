// One run, from process start to exit code.
#pragma once

#include "run/switches.h"

namespace run {

/// Runs the program and returns its exit code. Every orderly end (normal, fatal error, help,
/// run-time error, Ctrl-C) comes back here and runs the exit handlers.
int mainProgram(const Parameters& parameters);

}  // namespace run
