// Slash switches: "/" or "-", a letter compared with A to Z folded, and perhaps a value
// that may be wrapped in '', "" or [] and then span several parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/counted_string.h"
#include "run/parameters.h"

namespace run {

/// The number (from 1) of the first parameter carrying the switch letter, or 0.
int findSwitch(const Parameters& parameters, char letter);
bool hasSwitch(const Parameters& parameters, char letter);
/// The switch's value; empty when the switch is absent or has none.
Text switchValue(const Parameters& parameters, char letter);

}  // namespace run

#include "base/run_settings.h"

namespace run {

/// The first /H's value as code page 437: a value typed in a UTF-8 shell that stands for
/// seven glyphs of the code page is those seven.
Text subheaderValue(const Parameters& parameters);

/// Evaluates /5, /C, /U, /P, /N, /* and /H, in that order, into the settings. A bad /*
/// value is fatal.
void applySwitches(const Parameters& parameters, RunSettings& settings);

/// The words the run passes over, as DOS's VORN did (old batch files rely on it), each with
/// the line that names it: "ignoring '-q': not a switch of vorn (see vorn --help)". Those are
/// the parameters that are no switch of vorn, a /H whose value selects no frame, and every
/// /H after the first (DOS's took the first alone). The
/// words a delimited switch value spans are the switch's.
std::vector<std::string> ignoredWords(const Parameters& parameters);
/// Only such words, and no /C: what a user who typed vorn -h or vorn help wanted is the
/// switch summary, not a missing configuration file.
bool onlyIgnoredWords(const Parameters& parameters);

}  // namespace run
