// The site's search index: the board's rows in scripts of at most kRowsPerShard rows each,
// whole pages one after another (search/0001.js and on), which the pages load also from
// file://; each row is its text (name, tab, description) in one string, where it leads
// apart from it, so that a query never matches a link. Beside them search/grams.js tells,
// for each shard, which runs of three characters its text holds (kGramBits bits of a hash
// of each, letters in lower case, the tab as a blank): a query loads only the shards that
// hold every run of three of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/format.h"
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

/// What each byte of a text is to a script's string (textBytes): what could end the string or
/// the script, or begin markup, is escaped (a superset of what a page's text escapes).
inline constexpr std::array<std::uint8_t, 256> kScriptBytes = textBytes("\"\\<>&'");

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

/// The runs of three characters of the shards' texts, taken as the rows are put in their
/// scripts (search/grams.js): each character the script's string stands for is looked at
/// once, as it is written, never read back from the script.
class ShardGrams {
 public:
  ShardGrams();
  /// Bytes of printable ASCII that the script holds as they are, outside any escape.
  void run(const char* from, const char* to) {
    std::uint64_t* seen = seen_.data();
    std::uint32_t window = window_;
    for (; from != to; ++from) {
      window = ((window << 7) | kLowerCase[static_cast<std::uint8_t>(*from)]) & (kEveryGram - 1);
      seen[window / 64] |= std::uint64_t{1} << (window % 64);
    }
    window_ = window;
  }
  /// A byte of the board's text that the script escapes: as the character it stands for.
  void escapedByte(std::uint8_t byte) { character(kEscapedCharacter[byte]); }
  /// One character of the runs, 0 for one that breaks them (a row's end).
  void character(std::uint8_t c) {
    window_ = c == 0 ? 0 : ((window_ << 7) | c) & (kEveryGram - 1);
    seen_[window_ / 64] |= std::uint64_t{1} << (window_ % 64);
  }
  /// The shard whose rows came since the last ends: its bits go into grams.js.
  void shardEnds();
  SiteFile file() const;

 private:
  // Every run of three characters of seven bits, a bit each: those of the shard being read.
  // A run's first character is never 0, so that the places below kFirstGram are windows of
  // fewer.
  static constexpr std::uint32_t kEveryGram = 1 << 21;
  static constexpr std::uint32_t kFirstGram = 1 << 14;
  static const std::array<std::uint8_t, 256> kLowerCase;
  static const std::array<std::uint8_t, 256> kEscapedCharacter;
  std::vector<std::uint64_t> seen_;
  std::uint32_t window_ = 0;  // the last three characters, seven bits each
  // The shard's bits as grams.js has them, and those of the shards read.
  std::vector<std::uint64_t> set_;
  std::string sets_;
};

class SearchShards {
 public:
  /// A page holds at most pageRows rows, a shard at least one page.
  explicit SearchShards(std::size_t pageRows) : pageRows_(pageRows) {}
  /// The file's row, with its anchor on its page and its download link (empty for none).
  void addRow(const ListedFile& listed, const std::string& anchor, const std::string& href);
  /// The same row in parts, for a caller that walks the description's texts for its own
  /// form too (walkText, kScriptBytes and colour codes): its name, each run and escaped
  /// byte of the texts, the break before each extended line, and where it leads.
  void beginRow(const ListedFile& listed);
  void descriptionRun(const char* from, const char* to);
  void descriptionByte(std::uint8_t byte);
  void nextLine();
  void endRow(const ListedFile& listed, const std::string& anchor, const std::string& href);
  /// The area's page ends with this many rows on it (those added since the last page ended):
  /// the shard, when it is full.
  std::optional<SiteFile> pageEnded(std::int32_t area, int page, std::size_t rows);
  /// The shard of the rows left, if any.
  std::optional<SiteFile> last();
  int written() const { return shards_; }
  /// search/grams.js, of the shards ended.
  SiteFile grams() const { return grams_.file(); }

 private:
  SiteFile take();
  void appendSearched(std::string_view text, bool fileName = false);

  std::size_t pageRows_;
  std::string shard_;          // the script since the last shard ended
  std::size_t atPageEnd_ = 0;  // bytes of shard_ and links_ when the last page ended
  std::string pages_;          // which page each of them is on: [area,page,rows],...
  std::string links_;          // each row's anchor and download link: 0 or ["a","l"],...
  std::size_t rows_ = 0;
  int shards_ = 0;  // ended
  ShardGrams grams_;
};

}  // namespace listing
