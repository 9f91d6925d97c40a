#include "listing/status_screen.h"

namespace listing {

void drawStatusScreen() {}
void fillStatusScreen(const run::RunSettings&) {}
void showProcessing(std::string_view) {}
void showProgress(int, int, std::int32_t, std::int32_t) {}

}  // namespace listing
