// The list as one self-contained HTML5 page: the board's head, a table of contents with a
// link to each area, a table of files per area with its totals, the grand totals and the
// footer. Every text of the board's users is escaped; its pipe colour codes become coloured
// text. Written from the same pass as the list, in one go: the areas' sections as they come,
// the contents after them (the style shows them first), so that memory stays flat however
// many files the board has.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_settings.h"
#include "listing/list_events.h"
#include "platform/files.h"
#include "platform/replacement.h"
#include "platform/text_file.h"

namespace listing {

class WebPage : public ListEvents {
 public:
  explicit WebPage(const run::RunSettings& settings) : settings_(settings) {}
  /// 0, or the DOS error number of creating the page.
  int create(platform::HostFiles& files, std::string_view path);
  /// The page put together and forced to the disk, the old one still in place.
  void finish();
  /// The page in place of the old one: 0 or the DOS error number.
  int install() { return page_.install(); }

  void defaultHeader(const hostfiles::HostMainRecord& host) override;
  void headerLine(std::string_view line) override;
  void board(const hostfiles::HostMainRecord& host) override { host_ = host; }
  void areaBegins(const hostfiles::AreaEntry& area, std::int32_t number) override;
  void downloadsAt(char drive, std::string_view path) override;
  void file(const ListedFile& file) override;
  void areaEnds(std::int64_t files, std::int64_t kilobytes) override;
  void grandTotals(std::int64_t files, std::int32_t areas, std::int64_t kilobytes) override;
  void footerLine(std::string_view line) override;

 private:
  struct AreaSummary {
    std::int32_t number;
    std::string name;  // as markup, colours and all
    std::int64_t files;
    std::int64_t kilobytes;
  };

  void writeHead();
  void writeContents();
  void writeTail();
  /// The page's next part, the head before it where it is the first.
  void section(std::string_view markup);

  const run::RunSettings& settings_;
  platform::TextWriter page_;  // the page, under a new name until it is whole
  bool headWritten_ = false;
  hostfiles::HostMainRecord host_;
  bool defaultHeader_ = false;
  std::vector<std::string> headerLines_;  // the header file, as the board keeps it
  std::string footerText_;
  std::string grandTotals_;
  std::vector<AreaSummary> areas_;
  std::string row_;  // the row being composed, kept for reuse
  // The area being written, and where its files lie: for the download links.
  std::string dirName_;
  char drive_ = 0;
  std::string downloadPath_;
};

}  // namespace listing
