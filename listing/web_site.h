// The list as a static web site, from the same pass as the list: index.html with the board's
// head, the legend, the areas' contents and the totals; one page per area (area/0007.html,
// split into pages of at most kRowsPerPage rows, area/0007-2.html and on); new.html and
// feed.xml with the newest files; and a search index of scripts of at most kRowsPerShard
// rows each, pages one after another (search/0001.js and on), which the pages load also
// from file://. Memory stays flat: a page is written when it is
// full, and only the areas' summaries and the newest files are kept until the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/run_settings.h"
#include "listing/list_events.h"
#include "platform/directory_replacement.h"
#include "platform/worker_thread.h"

namespace listing {

inline constexpr std::size_t kRowsPerPage = 2000;
inline constexpr std::size_t kNewestFiles = 1000;
// An area's own feed holds its newest files up to this many.
inline constexpr std::size_t kAreaFeedFiles = 100;
// Of a file's description, the feeds' titles take this many characters.
inline constexpr std::size_t kFeedTitleText = 60;
inline constexpr std::size_t kRowsPerShard = 10000;
static_assert(kRowsPerShard >= kRowsPerPage, "a shard holds at least a page");
// A shard takes no page more that would take it past these bytes, if like the last one.
inline constexpr std::size_t kShardBytes = 1536 * 1024;

class WebSite : public ListEvents {
 public:
  explicit WebSite(const run::RunSettings& settings) : settings_(settings) {}
  /// The names of the areas' pages (listing/area_addresses.h), in the areas file's order;
  /// before the list begins.
  void setAreaStems(std::vector<std::string> stems) { stems_ = std::move(stems); }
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
  struct AreaSummary {
    std::int32_t number;
    std::string name;       // as markup, colours and all
    std::string plainName;  // for the search's results
    std::int64_t files = 0;
    std::int64_t kilobytes = 0;
    std::int64_t newFiles = 0;
    int pages = 1;
    std::string dirName;
    std::string stem;      // its pages' names (listing/area_addresses.h)
    std::string areaText;  // its name as the board keeps it
  };
  struct NewFile {
    std::uint16_t day = 0;
    std::int64_t order = 0;  // in the list: the earlier of two files of one day comes first
    std::int32_t area = 0;
    int page = 1;
    std::string name;  // compact, as markup
    std::string plainName;
    std::string date;
    std::string description;  // as markup
    std::string plainDescription;
    std::string anchor;    // of its row on its page, percent-encoded
    std::string download;  // its download link, escaped; empty where it has none
    // For the feeds, which say them otherwise, as the board keeps them.
    std::string boardDescription;
    std::string uploader;
    bool online = false;
    std::uint16_t kilobytes = 0;
  };
  static bool newerFile(const NewFile& a, const NewFile& b);
  static void keepNewest(std::vector<NewFile>& heap, std::size_t most, NewFile entry);
  std::string feedLink(const std::string& fromRoot, bool inArea) const;
  std::string feedXml(const std::vector<NewFile>& files, const AreaSummary* of) const;
  std::string feedEntry(const NewFile& file, const std::string& board, bool inArea) const;
  static std::string pageFeed(const AreaSummary& area);

  static std::string pageHref(const AreaSummary& area, int page);
  static std::string pageLinks(const AreaSummary& area, int page, bool more);
  const AreaSummary& areaNumbered(std::int32_t number) const;
  void endPage(bool more);
  void endShard();
  void noteNewFile(const ListedFile& listed, const std::string& anchor, const std::string& href);
  std::string rowAnchor(const ListedFile& listed);
  void appendShardRow(const ListedFile& listed, const std::string& anchor, const std::string& href);
  void write(const std::string& relative, std::string bytes);
  std::string pageHead(const std::string& title, const std::string& root,
                       const std::string& areaFeed = "") const;
  std::string pageTail(const std::string& root) const;
  void appendNameCell(const ListedFile& file, const std::string& href);
  void writeIndex();
  static std::vector<NewFile> newestFirst(std::vector<NewFile>& heap);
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
  std::string title_;     // its pages' title, as markup
  std::string heading_;   // and heading
  std::string page_;      // the page being written
  std::size_t rows_ = 0;  // on the page being written
  // The anchors of the page being written, by their hashes, and how often each was met: a
  // table twice the rows of a page, open addressing, emptied with each page.
  std::vector<std::pair<std::uint64_t, int>> anchors_ =
      std::vector<std::pair<std::uint64_t, int>>(2 * kRowsPerPage);
  std::string shard_;               // the search index's script since the last shard was written
  std::size_t shardAtPageEnd_ = 0;  // bytes of shard_ when the last page ended
  std::string shardPages_;          // which page each of them is on: [area,page,rows],...
  std::string shardLinks_;          // each row's anchor and download link: 0 or ["a","l"],...
  std::size_t shardRows_ = 0;
  int shards_ = 0;  // written
  std::int64_t order_ = 0;
  std::vector<AreaSummary> areas_;
  std::vector<std::string> stems_;
  std::vector<NewFile> newest_;      // a heap of at most kNewestFiles, the oldest on top
  std::vector<NewFile> areaNewest_;  // the same of the area being written
  std::uint16_t newSince_ = 0;       // the first day a file counts as new
  std::string row_;
  // Last, so that it is let go of before what its jobs use.
  std::optional<platform::WorkerThread> writer_;
};

}  // namespace listing
