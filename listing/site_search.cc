#include "listing/site_search.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "console/glyphs.h"
#include "listing/format.h"
#include "listing/web_markup.h"

namespace listing {

namespace {

// What each byte of a board's text is inside a script's string: its own character (the bulk
// of every text), the start of a colour code where the text has them, or a byte that goes
// as an escape or as the glyph's UTF-8 bytes. Each byte is looked at once.
enum ByteKind : std::uint8_t { kAsItIs, kColourMark, kEscaped };
constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    bool plain = c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '<' && c != '>' &&
                 c != '&' && c != '\'';
    kinds[static_cast<std::size_t>(c)] = plain ? kAsItIs : kEscaped;
  }
  kinds['|'] = kColourMark;
  kinds['^'] = kColourMark;
  return kinds;
}();

ByteKind kindOf(char c) { return static_cast<ByteKind>(kByteKinds[static_cast<unsigned char>(c)]); }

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
  const char* at = run.data();
  const char* end = at + run.size();
  while (at != end) {
    const char* plain = at;
    while (at != end && kindOf(*at) != kEscaped) ++at;
    out.append(plain, static_cast<std::size_t>(at - plain));
    if (at != end) appendScriptEscape(out, static_cast<std::uint8_t>(*at++));
  }
}

void appendScriptText(std::string& out, std::string_view text, bool fileName) {
  if (fileName) {
    ShownFileName shown = shownFileName(text);
    appendScriptRun(out, shown.base);
    appendScriptRun(out, shown.extension);
    return;
  }
  // The codes as splitColourCodes reads them, left out in the same pass as the escaping.
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* at = text.data();
  const char* end = at + text.size();
  while (at != end) {
    const char* plain = at;
    while (at != end && kindOf(*at) == kAsItIs) ++at;
    out.append(plain, static_cast<std::size_t>(at - plain));
    if (at == end) break;
    if (*at == '|' && end - at > 2 && digit(at[1]) && digit(at[2])) {
      at += 3;
    } else if (*at == '^' && end - at > 1 && digit(at[1])) {
      at += 2;
    } else if (kindOf(*at) == kColourMark) {
      out += *at++;  // a mark that begins no code is text
    } else {
      appendScriptEscape(out, static_cast<std::uint8_t>(*at++));
    }
  }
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
  rowGrams(listed);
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

// The row's text for the runs of three: the name as shown, the tab a blank as a query's
// blank takes it, the description without its colour codes.
void SearchShards::rowGrams(const ListedFile& listed) {
  gramBreak();
  ShownFileName name = shownFileName(listed.record.FileName.view());
  gramsOf(name.base);
  gramsOf(name.extension);
  gramsOf(" ");
  auto plain = [this](std::string_view run) { gramsOf(run); };
  splitColourCodes(
      listed.record.Description.view(), [](int) {}, plain);
  for (const CountedString<50>& line : listed.extendedLines) {
    gramsOf(" ");
    splitColourCodes(
        line.view(), [](int) {}, plain);
  }
}

// Only what the query's letters can match counts: a character the page shows as itself
// (ASCII, letters in lower case, as a search that ignores case finds them); any other, a
// glyph of the code page, breaks the runs.
void SearchShards::gramsOf(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte > 0x7E) {
      gramBreak();
      continue;
    }
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<std::uint8_t>(byte - 'A' + 'a');
    if (gramFirst_ != 0) {
      std::uint32_t bit = gramBit(gramFirst_, gramSecond_, byte);
      gramSet_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    gramFirst_ = gramSecond_;
    gramSecond_ = byte;
  }
}

SiteFile SearchShards::grams() { return {"search/grams.js", "vornGrams([" + gramSets_ + "]);\n"}; }

SiteFile SearchShards::take() {
  // The shard's runs of three as base64 of its bits, the lowest of each byte first.
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (!gramSets_.empty()) gramSets_ += ",\n";
  gramSets_ += '"';
  std::string bytes;
  bytes.reserve(kGramBits / 8);
  for (std::uint64_t word : gramSet_) {
    for (int b = 0; b < 8; ++b) bytes += static_cast<char>((word >> (8 * b)) & 0xFF);
  }
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    gramSets_ += kDigits[group >> 18];
    gramSets_ += kDigits[(group >> 12) & 63];
    gramSets_ += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    gramSets_ += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  gramSets_ += '"';
  std::fill(gramSet_.begin(), gramSet_.end(), 0);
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

}  // namespace listing
