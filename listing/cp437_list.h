// The list itself, code page 437 with CR LF line ends: one of the forms the list's pass
// tells what is listed, as the page and the site are. It is written on the list's own
// thread, as it is told.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/run_settings.h"
#include "listing/list_events.h"
#include "platform/text_file.h"

namespace listing {

class Cp437List : public ListEvents {
 public:
  Cp437List(platform::TextWriter& list, const run::RunSettings& settings)
      : list_(list), settings_(settings) {}

  void defaultHeader(const hostfiles::HostMainRecord& host) override;
  void headerLine(std::string_view line) override { list_.writeLine(line); }
  void headerEnds() override;
  void areaBegins(const hostfiles::AreaEntry& area, std::int32_t number) override;
  void file(const ListedFile& file) override;
  void areaEmpty() override { list_.writeLine("No files found in directory."); }
  void areaEnds(std::int64_t files, std::int64_t kilobytes) override;
  void grandTotals(std::int64_t files, std::int32_t areas, std::int64_t kilobytes) override;
  void footerLine(std::string_view line) override { list_.writeLine(line); }

 private:
  void writeInfoLine(std::string_view label, std::string_view value, std::string_view after = {});
  void writeTotalsBox(const Text& text);

  platform::TextWriter& list_;
  const run::RunSettings& settings_;
};

}  // namespace listing
