// The site's newest files, kept as the list goes by (a heap of the newest, the oldest on
// top), and the Atom feeds made of them: feed.xml of the whole board and area/<stem>.xml of
// each area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/counted_string.h"
#include "base/run_settings.h"
#include "hostfiles/host_main_record.h"
#include "listing/site_area.h"

namespace listing {

// Of a file's description, the feeds' titles take this many characters.
inline constexpr std::size_t kFeedTitleText = 60;

struct NewFile {
  std::uint16_t day = 0;
  std::int64_t order = 0;  // in the list: the earlier of two files of one day comes first
  std::int32_t area = 0;
  int page = 1;
  // As the board keeps them: the forms the pages and feeds show them in are made only for
  // the files that stay among the newest, which are few beside those that pass through.
  // Held in place, as the record holds them: a file passing through costs no allocation.
  CountedString<12> fileName;  // padded, NAME    .EXT
  CountedString<60> description;
  CountedString<36> uploader;
  std::string anchor;    // of its row on its page, as it stands
  std::string download;  // its download link, escaped; empty where it has none
  bool online = false;
  std::uint16_t kilobytes = 0;
};

/// At most `most` of the newest files.
class NewestFiles {
 public:
  explicit NewestFiles(std::size_t most) : most_(most) {}
  /// A file of this day and order would be kept.
  bool takes(std::uint16_t day, std::int64_t order) const;
  void keep(NewFile file);
  /// The files kept, newest first; none are kept after.
  std::vector<NewFile> takeNewestFirst();
  std::size_t most() const { return most_; }

 private:
  std::size_t most_;
  std::vector<NewFile> heap_;
};

class SiteFeeds {
 public:
  /// The areas as they are listed: a file's area is found by its number.
  SiteFeeds(const run::RunSettings& settings, const hostfiles::HostMainRecord& host,
            const std::vector<SiteArea>& areas)
      : settings_(settings), host_(host), areas_(areas) {}
  /// The feed of the files given: the whole board's, or one area's (in area/, the area given).
  std::string xml(const std::vector<NewFile>& files, const SiteArea* of) const;

 private:
  std::string link(const std::string& fromRoot, bool inArea) const;
  void appendEntry(std::string& out, const NewFile& file, const std::string& board,
                   bool inArea) const;

  const run::RunSettings& settings_;
  const hostfiles::HostMainRecord& host_;
  const std::vector<SiteArea>& areas_;
};

}  // namespace listing
