// The web page and the UTF-8 copy fed host text in every field they show: the board's name,
// phone and sysop, header and footer lines, area names, file names, descriptions, uploaders,
// dates and extended lines. Whatever the bytes, the page holds no markup but its own (one
// script, one style, every "<" opening one of its own tags) and the copy is the list's text
// converted, glyph for glyph.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_settings.h"
#include "fuzz/scratch.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/file_record.h"
#include "hostfiles/host_main_record.h"
#include "listing/utf8_copy.h"
#include "listing/web_page.h"
#include "platform/disk_files.h"
#include "platform/files.h"

namespace {

// Reads from a rising offset until a read gives 0 bytes. A failed open or read aborts, which the
// fuzzer reports as a crash.
std::string readBack(const std::string& path) {
  std::string bytes;
  platform::DiskFiles files;
  platform::File file;
  if (files.open(path, platform::Access::read, file) != 0) std::abort();
  char buffer[65536];
  for (std::int64_t at = 0;;) {
    long got = file.readAt(at, buffer, sizeof buffer);
    if (got < 0) std::abort();
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // Advances by what was read, so a short read loses nothing.
    at += got;
  }
  return bytes;
}

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// Every "<" of the page opens or closes one of the tags the page itself writes.
bool onlyOwnTags(std::string_view page) {
  static const char* const kTags[] = {
      "!DOCTYPE", "html",   "head",  "meta",  "title", "style", "body", "header", "h1",
      "h2",       "p",      "pre",   "nav",   "ol",    "ul",    "li",   "a",      "main",
      "section",  "div",    "table", "thead", "tbody", "tr",    "th",   "td",     "span",
      "footer",   "script", "input", "label", "dl",    "dt",    "dd",   "time"};
  for (std::size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
    std::string_view rest = page.substr(at + 1);
    // A closing tag is checked by the same names: "</td>" is looked up as "td".
    if (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
    bool known = false;
    for (std::string_view tag : kTags) {
      // The name must be followed by ">" or a space, so that "<pre>" is not taken for "p", nor
      // "<h10>" for "h1". A name cut off by the end of the page is not known either.
      if (rest.starts_with(tag) && rest.size() > tag.size() &&
          (rest[tag.size()] == '>' || rest[tag.size()] == ' ')) {
        known = true;
      }
    }
    // The script's own comparisons hold a "<" too.
    if (!known && page.substr(0, at).rfind("<script>") == std::string_view::npos) return false;
    // With a "<script>" somewhere before and a "</script>" somewhere after, the "<" lies inside
    // the script only because the caller has already made sure that the page holds one of each.
    if (!known && page.substr(at).find("</script>") == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Fields are drawn in a fixed order, so a new draw in the middle changes what saved inputs mean.
  // Once the data runs out, strings come out empty and numbers at their lower bound, and even an
  // empty input runs to the end.
  FuzzedDataProvider input(data, size);
  run::RunSettings settings;
  settings.showUploader = input.ConsumeBool();
  settings.showCost = input.ConsumeBool();
  settings.showDownloads = input.ConsumeBool();
  const std::string page = fuzz::scratchDirectory() + "/page.html";
  const std::string copyPath = fuzz::scratchDirectory() + "/copy.txt";

  listing::WebPage web(settings);
  listing::Utf8Copy copy;
  platform::DiskFiles files;
  if (web.create(files, page) != 0 || copy.create(files, copyPath) != 0) std::abort();
  std::string list;  // what the list would hold, handed to the copy in pieces
  // Gives the same bytes to the copy and to the plain string, so that the end can compare a
  // conversion made piece by piece with one made in a single go.
  auto listPiece = [&](const std::string& piece) {
    list += piece;
    copy.take(piece);
  };

  hostfiles::HostMainRecord host;
  // The longest string drawn is as long as the field can hold, so lengths from empty to full all
  // come up.
  host.BbsName = CountedString<40>(input.ConsumeRandomLengthString(40));
  host.BbsPhone = CountedString<12>(input.ConsumeRandomLengthString(12));
  host.SysopName = Text(input.ConsumeRandomLengthString(60));
  web.board(host);
  if (input.ConsumeBool()) {
    web.defaultHeader(host);
  } else {
    for (int i = input.ConsumeIntegralInRange<int>(0, 3); i > 0; --i) {
      std::string line = input.ConsumeRandomLengthString(80);
      web.headerLine(line);
      // The list takes the line with its CR LF, the page without.
      listPiece(line + "\r\n");
    }
  }
  // Zero areas, and areas of zero files, are among the cases.
  for (int number = 1, areas = input.ConsumeIntegralInRange<int>(0, 3); number <= areas; ++number) {
    hostfiles::AreaEntry area;
    area.AreaName = decltype(area.AreaName)(input.ConsumeRandomLengthString(40));
    area.NoRatio = input.ConsumeBool();
    area.Requestable = input.ConsumeBool();
    web.areaBegins(area, number);
    int fileCount = input.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < fileCount; ++i) {
      hostfiles::FileRecord record;
      record.FileName = CountedString<12>(input.ConsumeRandomLengthString(12));
      record.Description = CountedString<60>(input.ConsumeRandomLengthString(60));
      record.Uploader = CountedString<36>(input.ConsumeRandomLengthString(36));
      record.DateText = CountedString<8>(input.ConsumeRandomLengthString(8));
      record.Cost = input.ConsumeIntegral<std::int16_t>();
      record.Downloads = input.ConsumeIntegral<std::uint16_t>();
      std::vector<CountedString<50>> extended;
      for (int e = input.ConsumeIntegralInRange<int>(0, 2); e > 0; --e) {
        extended.emplace_back(input.ConsumeRandomLengthString(50));
      }
      // Braces evaluate their elements from left to right, which keeps the order of these draws
      // fixed.
      web.file({record, input.ConsumeBool(), input.ConsumeIntegral<std::uint16_t>(),
                input.ConsumeBool(), extended});
      // Of the record only the description joins the list; the other fields are tested through the
      // page alone.
      listPiece(std::string(record.Description.view()) + "\r\n");
    }
    web.areaEnds(fileCount, input.ConsumeIntegralInRange<std::int64_t>(0, 1 << 20));
  }
  web.grandTotals(input.ConsumeIntegral<std::uint32_t>(), 3,
                  input.ConsumeIntegral<std::uint32_t>());
  for (int i = input.ConsumeIntegralInRange<int>(0, 2); i > 0; --i) {
    web.footerLine(input.ConsumeRandomLengthString(80));
  }
  // Whatever is left ends the list as one raw piece, with no line structure needed.
  listPiece(input.ConsumeRemainingBytesAsString());

  web.finish();
  copy.finish();
  // Both files must be finished and installed before they are read back below.
  if (web.install() != 0 || copy.install() != 0) std::abort();
  std::string markup = readBack(page);
  // Counted without the closing ">", so that a tag with attributes is caught too. These counts
  // come before onlyOwnTags, which relies on them.
  if (count(markup, "<script") != 1 || count(markup, "</script") != 1) std::abort();
  // onlyOwnTags would let a "<!--" inside the script pass, so it is ruled out here.
  if (count(markup, "<style") != 1 || count(markup, "<!--") != 0) std::abort();
  if (!onlyOwnTags(markup)) std::abort();
  if (readBack(copyPath) != listing::utf8Copy(list)) std::abort();
  return 0;
}
