// The list as a static web site, from the same pass as the list: index.html with the board's
// head, the legend, the areas' contents and the totals; the area pages (area/<stem>.html,
// split into pages of at most kRowsPerPage rows, area/<stem>.2.html and on), each area's feed
// beside them; new.html and feed.xml with the newest files (listing/site_feed.h); and the
// search index (listing/site_search.h). Memory stays flat: a page is written when it is full,
// and only the areas' summaries and the newest files are kept until the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/run_settings.h"
#include "listing/list_events.h"
#include "listing/site_area.h"
#include "listing/site_feed.h"
#include "listing/site_search.h"
#include "platform/directory_replacement.h"
#include "platform/worker_thread.h"

namespace listing {

inline constexpr std::size_t kRowsPerPage = 2000;
inline constexpr std::size_t kNewestFiles = 1000;
// An area's own feed holds its newest files up to this many.
inline constexpr std::size_t kAreaFeedFiles = 100;
static_assert(kRowsPerShard >= kRowsPerPage, "a shard holds at least a page");

class WebSite : public ListEvents {
 public:
  explicit WebSite(const run::RunSettings& settings)
      : settings_(settings), feeds_(settings, host_, areas_) {}
  /// Lets the writer go before anything its jobs use.
  ~WebSite() override { writer_.reset(); }
  WebSite(const WebSite&) = delete;
  WebSite& operator=(const WebSite&) = delete;
  /// The names of the areas' pages (listing/area_addresses.h), in the areas file's order;
  /// before the list begins.
  void setAreaStems(std::vector<std::string> stems) { stems_ = std::move(stems); }
  /// Its files written where they are made, rather than on a thread of their own: before
  /// create(), where the run has one processor.
  void writeOnThisThread() { ownWriter_ = false; }
  /// The new site's directory made beside the one at path; 0, or the DOS error number (5
  /// for a path that holds something else than a site of vorn's).
  int create(platform::HostFiles& files, std::string_view path);
  /// Every page written; failures are run-time error 101. The old site is still in place.
  void finish();
  /// The new site in place of the old one: 0 or the DOS error number.
  int install() { return directory_.install(); }
  /// Yesterday's site, put aside by install(), removed.
  void discardPrevious() { directory_.discardPrevious(); }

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
  static std::string pageLinks(const SiteArea& area, int page, bool more);
  const SiteArea& areaNumbered(std::int32_t number) const;
  void beginPage();
  void endPage(bool more);
  void noteNewFile(const ListedFile& listed, const std::string& anchor, const std::string& href);
  std::string rowAnchor(const ListedFile& listed);
  void write(const std::string& relative, std::string bytes);
  void writeNow(const std::string& relative, const std::string& bytes);
  std::string pageHead(const std::string& title, const std::string& root,
                       const std::string& areaFeed = "") const;
  std::string pageTail(const std::string& root) const;
  void appendNameCell(const ListedFile& file, const std::string& href);
  void appendDescription(std::string_view text);
  void writeIndex();
  void writeNewFiles(const std::vector<NewFile>& files);
  void writeSearchIndex();

  const run::RunSettings& settings_;
  platform::HostFiles* files_ = nullptr;  // the one create() was given
  platform::DirectoryReplacement directory_;
  hostfiles::HostMainRecord host_;
  bool defaultHeader_ = false;
  std::vector<std::string> headerLines_;  // the header file, as the board keeps it
  std::string footerText_;
  std::string grandTotals_;
  std::string dirName_;  // of the area being written
  char drive_ = 0;       // where its files lie
  std::string downloadPath_;
  std::string title_;         // its pages' title, as markup
  std::string heading_;       // and heading
  std::string page_;          // the page being written
  std::size_t pageRoom_ = 0;  // made for each page: what the largest so far took
  std::size_t rows_ = 0;      // on the page being written
  // The anchors of the page being written, by their hashes, and how often each was met: a
  // table twice the rows of a page, open addressing, emptied with each page.
  static constexpr std::size_t kAnchorSlots = 2 * kRowsPerPage;
  std::vector<std::pair<std::uint64_t, int>> anchors_ =
      std::vector<std::pair<std::uint64_t, int>>(kAnchorSlots);
  SearchShards shards_{kRowsPerPage};
  std::int64_t order_ = 0;
  std::vector<SiteArea> areas_;
  std::vector<std::string> stems_;
  NewestFiles newest_{kNewestFiles};
  NewestFiles areaNewest_{kAreaFeedFiles};  // of the area being written
  SiteFeeds feeds_;
  std::uint16_t newSince_ = 0;  // the first day a file counts as new
  bool ownWriter_ = true;
  std::optional<platform::WorkerThread> writer_;
};

}  // namespace listing
