#include "listing/site_search.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/ascii.h"
#include "console/glyphs.h"
#include "listing/format.h"
#include "listing/web_markup.h"

namespace listing {

namespace {

// The bits as base64, the lowest of each byte first, as atob() gives them back.
void appendBase64(std::string& out, const std::vector<std::uint64_t>& words) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  bytes.reserve(words.size() * 8);
  for (std::uint64_t word : words) {
    for (int b = 0; b < 8; ++b) bytes += static_cast<char>((word >> (8 * b)) & 0xFF);
  }
  auto byteAt = [&bytes](std::size_t i) -> std::uint32_t {
    return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;
  };
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
    out += kDigits[group >> 18];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
}

void appendScriptEscape(std::string& out, std::uint8_t byte) {
  static const char kHex[] = "0123456789abcdef";
  if (byte >= 0x20 && byte < 0x7F) {
    out += "\\u00";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  } else {
    // The glyph, as the list shows it: none of them is a line end to JavaScript.
    console::appendGlyph(out, byte);
  }
}

}  // namespace

void appendScriptRun(std::string& out, std::string_view run) {
  walkText(
      run, kScriptBytes, false, appendingTo(out), [](int) {},
      [&out](std::uint8_t byte) { appendScriptEscape(out, byte); });
}

namespace {

// A host text as a script's string holds it, each run of bytes as they are to plain(from,
// to) and each byte escaped to escape(byte); a name's padding, or the colour codes of any
// other text, left out.
template <typename Plain, typename Escape>
void walkScriptText(std::string_view text, bool fileName, Plain plain, Escape escape) {
  auto noCode = [](int) {};
  if (fileName) {
    ShownFileName shown = shownFileName(text);
    walkText(shown.base, kScriptBytes, false, plain, noCode, escape);
    walkText(shown.extension, kScriptBytes, false, plain, noCode, escape);
    return;
  }
  walkText(text, kScriptBytes, true, plain, noCode, escape);
}

}  // namespace

void appendScriptText(std::string& out, std::string_view text, bool fileName) {
  walkScriptText(text, fileName, appendingTo(out),
                 [&out](std::uint8_t byte) { appendScriptEscape(out, byte); });
}

// The text searched, as appendScriptText puts it, each character told to the grams too.
void SearchShards::appendSearched(std::string_view text, bool fileName) {
  walkScriptText(
      text, fileName, [this](const char* from, const char* to) { descriptionRun(from, to); },
      [this](std::uint8_t byte) { descriptionByte(byte); });
}

void SearchShards::addRow(const ListedFile& listed, const std::string& anchor,
                          const std::string& href) {
  beginRow(listed);
  appendSearched(listed.record.Description.view());
  for (const CountedString<50>& line : listed.extendedLines) {
    nextLine();
    appendSearched(line.view());
  }
  endRow(listed, anchor, href);
}

void SearchShards::beginRow(const ListedFile& listed) {
  // A row a line of the text, name and description parted by a tab; the line ends are
  // continued in the script's string, so that the file keeps a row a line too.
  if (shard_.empty()) {
    // Made at the most a shard takes as a rule, of which only what is written takes
    // memory, and handed to the writer whole when it ends.
    shard_.reserve(kShardBytes);
    shard_ += "vornShard(";
    shard_ += std::to_string(shards_ + 1);
    shard_ += ",\"";
  } else {
    shard_ += "\\n\\\n";
    grams_.character(0);
  }
  appendSearched(listed.record.FileName.view(), true);
  // The tab is a blank to a query.
  shard_ += "\\t";
  grams_.character(' ');
}

void SearchShards::descriptionRun(const char* from, const char* to) {
  shard_.append(from, static_cast<std::size_t>(to - from));
  grams_.run(from, to);
}

void SearchShards::descriptionByte(std::uint8_t byte) {
  appendScriptEscape(shard_, byte);
  grams_.escapedByte(byte);
}

void SearchShards::nextLine() {
  shard_ += ' ';
  grams_.character(' ');
}

void SearchShards::endRow(const ListedFile& listed, const std::string& anchor,
                          const std::string& href) {
  // Apart from the text searched: where the hit leads, when that is not its name as shown,
  // and its download.
  if (!links_.empty()) links_ += ',';
  bool anchorIsName = isPlainFileName(anchor, listed.record.FileName.view());
  if (anchorIsName && href.empty()) {
    links_ += '0';
  } else {
    links_ += "[\"";
    if (!anchorIsName) appendScriptRun(links_, anchor);
    links_ += "\",\"";
    appendScriptRun(links_, href);
    links_ += "\"]";
  }
}

std::optional<SiteFile> SearchShards::pageEnded(std::int32_t area, int page, std::size_t rows) {
  if (rows > 0) {
    if (!pages_.empty()) pages_ += ',';
    pages_ +=
        "[" + std::to_string(area) + "," + std::to_string(page) + "," + std::to_string(rows) + "]";
    rows_ += rows;
  }
  // A shard ends at a page's end, before the next page could take it past its rows, or past
  // its bytes were the next like this one: long descriptions make long rows.
  std::size_t bytes = shard_.size() + links_.size();
  std::size_t added = bytes - atPageEnd_;
  atPageEnd_ = bytes;
  if (kRowsPerShard - rows_ < pageRows_ || bytes + added > kShardBytes) return last();
  return std::nullopt;
}

// Shards of many rows make few files, each of which costs its creation tonight and its
// removal with tomorrow's site whatever its size; a shard is at most a few pages and about a
// megabyte, so that the first results of a search still come from the first one loaded and
// the shards on their way to the disk take little memory.
std::optional<SiteFile> SearchShards::last() {
  if (rows_ == 0) return std::nullopt;
  return take();
}

SiteFile SearchShards::take() {
  ++shards_;
  grams_.shardEnds();
  shard_ += "\",[";
  shard_ += pages_;
  shard_ += "],[";
  shard_ += links_;
  shard_ += "]);\n";
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", shards_);
  SiteFile file{"search/" + std::string(digits) + ".js", std::move(shard_)};
  shard_.clear();
  atPageEnd_ = 0;
  pages_.clear();
  links_.clear();
  rows_ = 0;
  return file;
}

// What a byte the script holds as it is stands for to the runs of three: itself, a letter in
// lower case, as a search that ignores case finds it.
const std::array<std::uint8_t, 256> ShardGrams::kLowerCase = [] {
  std::array<std::uint8_t, 256> characters{};
  for (int c = 0x20; c <= 0x7E; ++c) {
    characters[static_cast<std::size_t>(c)] =
        static_cast<std::uint8_t>(base::lowerAscii(static_cast<char>(c)));
  }
  return characters;
}();

// An escape of printable ASCII stands for its character (a backslash for itself); every
// other byte the script puts as its glyph, which is a blank for a NUL and otherwise beyond
// ASCII, where no query's letter finds it: a break of the runs.
const std::array<std::uint8_t, 256> ShardGrams::kEscapedCharacter = [] {
  std::array<std::uint8_t, 256> characters{};
  for (std::size_t byte = 0; byte < characters.size(); ++byte) {
    char32_t glyph = console::glyphOf(static_cast<std::uint8_t>(byte));
    characters[byte] = glyph < 0x80 ? kLowerCase[glyph] : 0;
  }
  return characters;
}();

ShardGrams::ShardGrams() : seen_(kEveryGram / 64), set_(kGramBits / 64) {}

// Each run of three the shard holds, once, as its bit of grams.js: where a board's rows say
// the same words again and again, each is hashed once a shard rather than once a row.
void ShardGrams::shardEnds() {
  window_ = 0;
  std::fill(seen_.begin(), seen_.begin() + kFirstGram / 64, 0);
  for (std::size_t word = kFirstGram / 64; word < seen_.size(); ++word) {
    for (std::uint64_t bits = seen_[word]; bits != 0; bits &= bits - 1) {
      auto place =
          static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
      std::uint32_t bit = gramBit(static_cast<std::uint8_t>(place >> 14),
                                  static_cast<std::uint8_t>((place >> 7) & 127),
                                  static_cast<std::uint8_t>(place & 127));
      set_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    seen_[word] = 0;
  }
  if (!sets_.empty()) sets_ += ",\n";
  sets_ += '"';
  appendBase64(sets_, set_);
  sets_ += '"';
  std::fill(set_.begin(), set_.end(), 0);
}

SiteFile ShardGrams::file() const { return {"search/grams.js", "vornGrams([" + sets_ + "]);\n"}; }

}  // namespace listing
