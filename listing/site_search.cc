#include "listing/site_search.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "console/glyphs.h"
#include "listing/format.h"
#include "listing/web_markup.h"

namespace listing {

namespace {

// What could end a script's string or the script, or begin markup, is escaped; the other
// bytes of printable ASCII are their own characters.
constexpr std::array<std::uint8_t, 256> kScriptBytes = textBytes("\"\\<>&'");

// What a character is to the runs of three: itself, a letter in lower case, or 0 for one
// that breaks a run (beyond ASCII: a glyph of the code page, which no query's letter finds).
// In a shard's script a backslash only begins an escape: the text's own is one.
constexpr std::uint8_t kEscapeStart = 0xFF;
constexpr std::array<std::uint8_t, 256> kGramCharacter = [] {
  std::array<std::uint8_t, 256> characters{};
  for (int c = 0x20; c <= 0x7E; ++c) {
    characters[static_cast<std::size_t>(c)] =
        static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  characters['\\'] = kEscapeStart;
  return characters;
}();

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

void appendScriptText(std::string& out, std::string_view text, bool fileName) {
  if (fileName) {
    ShownFileName shown = shownFileName(text);
    appendScriptRun(out, shown.base);
    appendScriptRun(out, shown.extension);
    return;
  }
  walkText(
      text, kScriptBytes, true, appendingTo(out), [](int) {},
      [&out](std::uint8_t byte) { appendScriptEscape(out, byte); });
}

void SearchShards::addRow(const ListedFile& listed, const std::string& anchor,
                          const std::string& href) {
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
  }
  appendScriptText(shard_, listed.record.FileName.view(), true);
  shard_ += "\\t";
  appendScriptText(shard_, listed.record.Description.view());
  for (const CountedString<50>& line : listed.extendedLines) {
    shard_ += ' ';
    appendScriptText(shard_, line.view());
  }
  // Apart from the text searched: where the hit leads, when that is not its name as shown,
  // and its download.
  if (!links_.empty()) links_ += ',';
  std::string shown = plainFileName(listed.record.FileName.view());
  if (anchor == shown && href.empty()) {
    links_ += '0';
  } else {
    links_ += "[\"";
    if (anchor != shown) appendScriptRun(links_, anchor);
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

ShardGrams::ShardGrams() : seen_(kEveryGram / 64), set_(kGramBits / 64) {}

// The text of the shard's string, as the page's script reads it: an escape as the character
// it stands for, the tab between a name and its description a blank as a query's blank
// takes it, a row's end or a glyph beyond ASCII a break of the runs. Only what the query's
// letters can match counts: ASCII, letters in lower case, as a search that ignores case
// finds them.
namespace {

// The escape at `at` as the character of the runs it stands for (0 for none); returns where
// the text goes on. \t parts a name from its description; \n ends a row, and a backslash
// and a line end after it only continue the string on the file's next line.
const char* escaped(const char* at, const char* end, std::uint32_t& character) {
  char kind = end - at > 1 ? at[1] : 0;
  if (kind == 'u' && end - at > 5) {
    auto hex = [](char c) {
      return static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10) & 15;
    };
    unsigned code = hex(at[2]) << 12 | hex(at[3]) << 8 | hex(at[4]) << 4 | hex(at[5]);
    character = code == '\\' ? code : code < 256 ? kGramCharacter[code] : 0;
    return at + 6;
  }
  character = kind == 't' ? ' ' : 0;
  return at + std::min<std::ptrdiff_t>(2, end - at);
}

}  // namespace

void ShardGrams::add(std::string_view script) {
  std::size_t open = script.find('"');
  if (open == std::string_view::npos) return;
  // The string ends at its first quote: one within it is an escape.
  std::string_view text = script.substr(open + 1);
  text = text.substr(0, std::min(text.find('"'), text.size()));
  const char* at = text.data();
  const char* end = at + text.size();
  std::uint32_t window = 0;
  std::uint64_t* seen = seen_.data();
  while (at != end) {
    std::uint32_t character = kGramCharacter[static_cast<std::uint8_t>(*at)];
    if (character == kEscapeStart) {
      at = escaped(at, end, character);
    } else {
      ++at;
    }
    // The last three characters, seven bits each, are the run's place among all of them;
    // one that breaks a run (0) starts the window anew. A place below kFirstGram has fewer
    // than three characters yet, and is left out when the shard's runs are folded.
    window = character == 0 ? 0 : ((window << 7) | character) & (kEveryGram - 1);
    seen[window / 64] |= std::uint64_t{1} << (window % 64);
  }
  fold();
}

// Each run of three the shard holds, once, as its bit of grams.js: where a board's rows say
// the same words again and again, each is hashed once a shard rather than once a row.
void ShardGrams::fold() {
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
