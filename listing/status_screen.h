// The status screen that follows the compilation: the stored picture in rows 1 to 14,
// its fields filled from the run's settings, and the Processing field and progress bar
// updated for every file record. Without a terminal none of it is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/counted_string.h"
#include "base/run_settings.h"

namespace listing {

void drawStatusScreen();
/// subheaderSwitch: the value of /H when the switch is given.
void fillStatusScreen(const run::RunSettings& settings, const std::optional<Text>& subheaderSwitch);
void showProcessing(std::string_view dirName);
void showProgress(int column, int row, std::int32_t done, std::int32_t total);
/// The Processing field and the bar are drawn afresh on the next call: for when anything
/// else may have written over them.
void forgetShownProgress();

/// How many of the bar's 40 cells are full: n - 1 of n = 41 * done / total, rounded half
/// away from zero; none when n is 0.
int fullProgressCells(std::int32_t done, std::int32_t total);

}  // namespace listing
