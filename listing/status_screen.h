// The status screen that follows the compilation. Drawing it comes with the screen work;
// until then these are no-ops in their places of the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/run_settings.h"

namespace listing {

void drawStatusScreen();
void fillStatusScreen(const run::RunSettings& settings);
void showProcessing(std::string_view dirName);
void showProgress(int column, int row, std::int32_t done, std::int32_t total);

}  // namespace listing
