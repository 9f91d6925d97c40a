// The site's search index: the board's rows in scripts of at most kRowsPerShard rows each,
// whole pages one after another (search/0001.js and on), which the pages load also from
// file://; each row is its text (name, tab, description) in one string, where it leads
// apart from it, so that a query never matches a link. Beside them search/grams.js tells,
// for each shard, which runs of three characters its text holds (kGramBits bits of a hash
// of each, letters in lower case, the tab as a blank): a query loads only the shards that
// hold every run of three of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/list_events.h"

namespace listing {

inline constexpr std::size_t kRowsPerShard = 10000;
// A shard takes no page more that would take it past these bytes, if like the last one.
inline constexpr std::size_t kShardBytes = 1536 * 1024;
inline constexpr std::size_t kGramBits = 1 << 16;

/// The bit of a run of three characters of the search's text (as site.js computes it).
constexpr std::uint32_t gramBit(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  std::uint32_t three =
      static_cast<std::uint32_t>(a) << 16 | static_cast<std::uint32_t>(b) << 8 | c;
  return (three * 0x9E3779B1u) >> 16;
}

/// A run of text inside a script's string: what could end the string or the script, or
/// start markup, as an escape; the bytes above ASCII as the glyphs the list shows.
void appendScriptRun(std::string& out, std::string_view run);
/// A text of the board's users as a JavaScript string literal's contents: as
/// appendScriptRun, colour codes left out. A file name, NAME    .EXT, is put as NAME.EXT.
void appendScriptText(std::string& out, std::string_view text, bool fileName = false);

/// One of the site's files, named from its root.
struct SiteFile {
  std::string name;
  std::string bytes;
};

class SearchShards {
 public:
  /// A page holds at most pageRows rows, a shard at least one page.
  explicit SearchShards(std::size_t pageRows) : pageRows_(pageRows) {}
  /// The file's row, with its anchor on its page and its download link (empty for none).
  void addRow(const ListedFile& listed, const std::string& anchor, const std::string& href);
  /// The area's page ends with this many rows on it (those added since the last page ended):
  /// the shard, when it is full.
  std::optional<SiteFile> pageEnded(std::int32_t area, int page, std::size_t rows);
  /// The shard of the rows left, if any.
  std::optional<SiteFile> last();
  int written() const { return shards_; }

 private:
  SiteFile take();

  std::size_t pageRows_;
  std::string shard_;          // the script since the last shard ended
  std::size_t atPageEnd_ = 0;  // bytes of shard_ and links_ when the last page ended
  std::string pages_;          // which page each of them is on: [area,page,rows],...
  std::string links_;          // each row's anchor and download link: 0 or ["a","l"],...
  std::size_t rows_ = 0;
  int shards_ = 0;  // ended
};

/// The runs of three characters of the shards' texts, read back from their scripts as they
/// are written (on the site's writer thread, beside the pages' formatting): search/grams.js.
class ShardGrams {
 public:
  ShardGrams();
  /// The next shard's script, as SearchShards made it.
  void add(std::string_view script);
  SiteFile file() const;

 private:
  void fold();

  // Every run of three characters of seven bits, a bit each: those of the shard being read.
  // A run's first character is never 0, so that the places below kFirstGram are windows of
  // fewer.
  static constexpr std::uint32_t kEveryGram = 1 << 21;
  static constexpr std::uint32_t kFirstGram = 1 << 14;
  std::vector<std::uint64_t> seen_;
  // The shard's bits as grams.js has them, and those of the shards read.
  std::vector<std::uint64_t> set_;
  std::string sets_;
};

}  // namespace listing
