// The status screen that follows the compilation: the stored picture in rows 1 to 14,
// its fields filled from the run's settings, and the Processing field and progress bar
// updated for every file record. Without a terminal none of it is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/counted_string.h"
#include "base/run_settings.h"
#include "console/console.h"
#include "listing/progress.h"

namespace listing {

class StatusScreen : public Progress {
 public:
  explicit StatusScreen(console::Console& console) : console_(console) {}

  void drawStatusScreen();
  /// subheaderSwitch: the value of /H when the switch is given.
  void fillStatusScreen(const run::RunSettings& settings,
                        const std::optional<Text>& subheaderSwitch);
  void showProcessing(std::string_view dirName);
  void showProgress(int column, int row, std::int32_t done, std::int32_t total);
  /// The Processing field and the bar are drawn afresh on the next call: for when anything
  /// else may have written over them.
  void forgetShownProgress() { shown_ = Shown{}; }

  /// How many areas the list holds: the terminal's title then says how far the run is.
  void setAreaCount(std::int32_t areas) { areaCount_ = areas; }
  void areaBegins(std::string_view dirName, std::int32_t records) override;
  /// The Processing field, then the bar, as the PC drew them for every record; drawn
  /// again here only where they change.
  void recordRead(std::int32_t read) override;

 private:
  void writeAt(std::uint8_t column, std::uint8_t row, std::string_view text);
  /// The pipe codes, then a text of the board's users, shown glyph for glyph.
  void writeHostAt(std::uint8_t column, std::uint8_t row, std::string_view colours,
                   std::string_view text);
  void writeFileName(std::uint8_t column, std::uint8_t row, std::string_view name,
                     const char* fallback);
  void writeSubheaderStyle(const std::optional<Text>& value);

  // What the Processing field and the bar show: record after record of an area asks for
  // the same again, which is not drawn again. When they change the two are drawn as a pair,
  // the bar last, so that the cursor and colour after the pair are those a drawing leaves.
  struct Shown {
    Text dirName;
    bool hasName = false;
    bool areaName = false;  // the name shown is the current area's
    int fullCells = -1;
    int column = 0;
    int row = 0;
  };

  /// "vorn: area 12 of 40, 31 %" as the terminal's title, without touching the picture.
  void showTitle(std::int32_t read);

  console::Console& console_;
  std::int32_t areaCount_ = 0;
  std::int32_t areaNumber_ = 0;
  int titlePercent_ = -1;  // shown in the title now
  Shown shown_;
  Text areaDirName_;
  std::int32_t areaRecords_ = 0;
};

/// How many of the bar's 40 cells are full: n - 1 of n = 41 * done / total, rounded half
/// away from zero; none when n is 0.
int fullProgressCells(std::int32_t done, std::int32_t total);

}  // namespace listing
