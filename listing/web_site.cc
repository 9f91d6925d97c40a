#include "listing/web_site.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>

#include "console/glyphs.h"
#include "listing/area_addresses.h"
#include "listing/download_links.h"
#include "listing/format.h"
#include "listing/list_frame.h"
#include "listing/site_feed.h"
#include "listing/site_search.h"
#include "listing/web_markup.h"
// kSiteScript (listing/site.js: sorting and the search, text only, never markup: results are
// made of elements whose text is set, not of strings parsed as HTML) and kSiteStyle
// (listing/site.css), embedded as the program is built.
#include "listing/site_files.h"
#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_problem.h"
#include "platform/files.h"
#include "platform/process.h"

namespace listing {
namespace {

// Without /*x, the new-files page and the feed look back this many days.
constexpr std::uint16_t kNewDaysByDefault = 30;

std::string areaStem(std::int32_t area) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(area));
  return digits;
}

// A board's text as the pages' titles have it: escaped, colour codes left out.
std::string plainMarkup(std::string_view text) { return escaped(stripColourCodes(text).view()); }

}  // namespace

int WebSite::create(platform::HostFiles& files, std::string_view path) {
  files_ = &files;
  platform::HostPath resolved = files.resolve(path);
  if (resolved.error != 0) return resolved.error;
  if (int error = directory_.begin(files, resolved.path); error != 0) return error;
  if (ownWriter_) writer_.emplace();
  for (const char* sub : {"/area", "/search"}) {
    // As mkdir(1) would make it there.
    if (int error = files.makeDirectory(directory_.path() + sub, 0777); error != 0) return error;
  }
  std::uint16_t today = todayDayNumber();
  std::uint16_t back = settings_.markNewFiles ? settings_.newFileDays : kNewDaysByDefault;
  newSince_ =
      settings_.markNewFiles
          ? static_cast<std::uint16_t>(std::max<std::int32_t>(0, settings_.newFileThreshold))
          : static_cast<std::uint16_t>(today > back ? today - back : 0);
  return 0;
}

// Each file of the site whole at once, created exclusively in the new directory, which
// this run alone writes, or kept from yesterday's site where that has it byte for byte. The
// writes go on a thread of their own where the site has one, so that the formatting of the
// next page goes on meanwhile; a failed one comes out at a later write or at finish().
void WebSite::write(const std::string& relative, std::string bytes) {
  if (!writer_) {
    writeNow(relative, bytes);
    return;
  }
  writer_->post([this, relative, bytes = std::move(bytes)] { writeNow(relative, bytes); });
}

// On the writer's thread, where the site has one.
void WebSite::writeNow(const std::string& relative, const std::string& bytes) {
  if (directory_.keep(relative, bytes)) return;
  std::string path = directory_.path() + "/" + relative;
  platform::File file;
  errno = 0;
  bool whole = files_->createNew(path, file, 0644) == 0 &&
               file.write(bytes.data(), bytes.size()) == bytes.size();
  int error = errno;
  if (whole) file.startWriteback(0, bytes.size());
  whole = file.close() && whole;
  if (!whole) {
    platform::ioFailure(101, platform::failedWhile(nullptr, "writing", path, 101, error));
  }
}

std::string WebSite::pageHead(const std::string& title, const std::string& root,
                              const std::string& areaFeed) const {
  // Every page names the board's feed, for a browser or reader to offer; an area's pages
  // their area's too.
  std::string feeds =
      "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"New files\" "
      "href=\"" +
      root + "feed.xml\">\n";
  if (!areaFeed.empty()) {
    feeds +=
        "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"New files of "
        "this area\" href=\"" +
        areaFeed + "\">\n";
  }
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         title + "</title>\n<link rel=\"stylesheet\" href=\"" + root + "site.css\">\n" + feeds +
         "</head>\n<body data-root=\"" + root +
         "\">\n<form class=\"search\" role=\"search\" hidden onsubmit=\"return false\">"
         "<input id=\"q\" type=\"search\" placeholder=\"Search the board's files\" "
         "aria-label=\"Search the board's files\" autocomplete=\"off\"></form>\n"
         "<main>\n<div id=\"hits\" hidden></div>\n";
}

std::string WebSite::pageTail(const std::string& root) const {
  return "</main>\n<script src=\"" + root + "search/index.js\"></script>\n<script src=\"" + root +
         "site.js\"></script>\n</body>\n</html>\n";
}

void WebSite::defaultHeader(const hostfiles::HostMainRecord&) { defaultHeader_ = true; }

void WebSite::headerLine(std::string_view line) { headerLines_.emplace_back(line); }

void WebSite::footerLine(std::string_view line) {
  footerText_ += escaped(line);
  footerText_ += '\n';
}

void WebSite::areaBegins(const hostfiles::AreaEntry& area, std::int32_t number) {
  SiteArea summary{number, hostMarkup(area.AreaName.view()), "", 0, 0, 0, 1, "", "", ""};
  appendScriptText(summary.plainName, area.AreaName.view());
  summary.dirName = std::string(area.DirName.view());
  summary.areaText = std::string(area.AreaName.view());
  std::size_t at = static_cast<std::size_t>(number - 1);
  summary.stem = at < stems_.size() ? stems_[at] : areaStem(number);
  areas_.push_back(std::move(summary));
  dirName_ = std::string(area.DirName.view());
  drive_ = 0;
  downloadPath_.clear();
  title_ = "[" + std::to_string(number) + "] " + plainMarkup(area.AreaName.view());
  heading_ = "<h1>[" + std::to_string(number) + "] " + areas_.back().name;
  if (area.NoRatio) heading_ += " <span class=\"muted\">[NR]</span>";
  if (area.Requestable) heading_ += " <span class=\"muted\">[FQ]</span>";
  heading_ += "</h1>\n";
  rows_ = 0;
  beginPage();
}

void WebSite::appendNameCell(const ListedFile& listed, const std::string& href) {
  if (href.empty()) {
    appendCompactName(page_, listed.record.FileName.view());
    return;
  }
  page_ += "<a href=\"";
  page_ += href;
  page_ += "\">";
  appendCompactName(page_, listed.record.FileName.view());
  page_ += "</a>";
}

void WebSite::downloadsAt(char drive, std::string_view path) {
  drive_ = drive;
  downloadPath_ = path;
}

void WebSite::file(const ListedFile& listed) {
  if (areas_.empty()) return;
  SiteArea& area = areas_.back();
  if (rows_ == kRowsPerPage) {
    endPage(true);
    ++area.pages;
    beginPage();
  }
  ++rows_;
  ++order_;
  std::string anchor = rowAnchor(listed);
  std::string href = downloadHref(settings_.downloadUrl, {dirName_, drive_, downloadPath_}, listed);
  // The row opens with its anchor and its upload day for the date column's sort, and its
  // name may link.
  char day[8];
  auto [end, error] = std::to_chars(day, day + sizeof day, listed.record.UploadDay);
  page_ += "<tr id=\"";
  appendEscapedText(page_, anchor);
  page_ += "\" data-d=";
  page_.append(day, end);
  page_ += "><td>";
  appendNameCell(listed, href);
  appendCellsBeforeDescription(page_, listed);
  shards_.beginRow(listed);
  appendDescription(listed.record.Description.view());
  for (const CountedString<50>& line : listed.extendedLines) {
    page_ += kExtendedLineOpens;
    shards_.nextLine();
    appendDescription(line.view());
    page_ += kExtendedLineCloses;
  }
  appendCellsAfterDescription(page_, listed, settings_);
  shards_.endRow(listed, anchor, href);
  if (listed.record.UploadDay >= newSince_) ++area.newFiles;
  noteNewFile(listed, anchor, href);
}

// A text of a file's description, each byte looked at once for the row and for the search:
// the row's markup as appendHostMarkup makes it, the shard's text and runs of three as
// appendScriptText does. The script escapes every byte the page does and the backslash,
// whose glyph the page's escape gives as the backslash itself.
void WebSite::appendDescription(std::string_view text) {
  HostMarkup markup(page_);
  walkText(
      text, kScriptBytes, true,
      [this, &markup](const char* from, const char* to) {
        markup.text(from, to);
        shards_.descriptionRun(from, to);
      },
      [&markup](int code) { markup.code(code); },
      [this, &markup](std::uint8_t byte) {
        markup.escapedByte(byte);
        shards_.descriptionByte(byte);
      });
}

// The row's id on its page: the file's name as the disk holds it (as the list has it when it
// is not there), with "~2" and on where the page holds the name already.
std::string WebSite::rowAnchor(const ListedFile& listed) {
  std::string anchor = listed.online && !listed.nameOnDisk.empty()
                           ? std::string(listed.nameOnDisk)
                           : plainFileName(listed.record.FileName.view());
  // FNV-1a, never 0, which marks a free slot.
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : anchor) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  hash |= 1;
  // The table's size is a constant, so that no slot is found by a division.
  std::size_t slot = hash % kAnchorSlots;
  while (anchors_[slot].first != 0 && anchors_[slot].first != hash) {
    slot = (slot + 1) % kAnchorSlots;
  }
  anchors_[slot].first = hash;
  int seen = ++anchors_[slot].second;
  return seen > 1 ? anchor + "~" + std::to_string(seen) : anchor;
}

void WebSite::noteNewFile(const ListedFile& listed, const std::string& anchor,
                          const std::string& href) {
  const hostfiles::FileRecord& record = listed.record;
  if (record.UploadDay < newSince_) return;
  bool forBoard = newest_.takes(record.UploadDay, order_);
  bool forArea = areaNewest_.takes(record.UploadDay, order_);
  if (!forBoard && !forArea) return;
  NewFile entry;
  entry.day = record.UploadDay;
  entry.order = order_;
  entry.area = areas_.back().number;
  entry.page = areas_.back().pages;
  entry.fileName = record.FileName.view();
  entry.description = record.Description.view();
  entry.uploader = record.Uploader.view();
  entry.anchor = anchor;
  entry.download = href;
  entry.online = listed.online;
  entry.kilobytes = listed.kilobytes;
  if (forBoard && forArea) newest_.keep(entry);
  if (forArea) {
    areaNewest_.keep(std::move(entry));
  } else {
    newest_.keep(std::move(entry));
  }
}

// The links to the page before and after this one of the area's, where there are such.
std::string WebSite::pageLinks(const SiteArea& area, int page, bool more) {
  if (page == 1 && !more) return "";
  std::string out = "<p class=\"pages\">";
  if (page > 1) {
    out += "<a rel=\"prev\" href=\"" + areaPageHref(area, page - 1) + "\">Previous page</a>";
  }
  out += "Page " + std::to_string(page);
  if (more) {
    out += "<a rel=\"next\" href=\"" + areaPageHref(area, page + 1) + "\">Next page</a>";
  }
  return out + "</p>\n";
}

const SiteArea& WebSite::areaNumbered(std::int32_t number) const {
  return areas_[static_cast<std::size_t>(number - 1)];
}

// The page's head, written into it before its rows, at the room the last page took: the rows
// go straight into the page that is written, never copied into it.
void WebSite::beginPage() {
  const SiteArea& area = areas_.back();
  page_.clear();
  page_.reserve(pageRoom_);
  page_ += pageHead(title_ + (area.pages > 1 ? ", page " + std::to_string(area.pages) : ""), "../",
                    areaFeedHref(area));
  page_ +=
      "<p class=\"pages\"><a href=\"../index.html\">All areas</a><a href=\"../new.html\">New "
      "files</a><a href=\"" +
      areaFeedHref(area) + "\">Feed of this area's new files</a></p>\n";
  page_ += heading_;
  page_ += filesTableHead(settings_, true);
}

void WebSite::endPage(bool more) {
  const SiteArea& area = areas_.back();
  page_ += "</tbody></table></div>\n";
  if (!more) {
    page_ += "<p class=\"totals\">Directory Totals : " + groupThousands(area.files).str() +
             " files totaling " + groupThousands(area.kilobytes).str() + "k.</p>\n";
  }
  page_ += pageLinks(area, area.pages, more);
  page_ += pageTail("../");
  pageRoom_ = std::max(pageRoom_, page_.size() + 4096);
  write("area/" + areaPageName(area.stem, area.pages) + ".html", std::move(page_));
  std::fill(anchors_.begin(), anchors_.end(), std::pair<std::uint64_t, int>{0, 0});
  if (std::optional<SiteFile> shard = shards_.pageEnded(area.number, area.pages, rows_)) {
    write(shard->name, std::move(shard->bytes));
  }
  rows_ = 0;
}

void WebSite::areaEnds(std::int64_t files, std::int64_t kilobytes) {
  if (areas_.empty()) return;
  areas_.back().files = files;
  areas_.back().kilobytes = kilobytes;
  endPage(false);
  write("area/" + areaPageName(areas_.back().stem, 1) + ".xml",
        feeds_.xml(areaNewest_.takeNewestFirst(), &areas_.back()));
}

void WebSite::grandTotals(std::int64_t files, std::int32_t areas, std::int64_t kilobytes) {
  grandTotals_ = grandTotalsText(files, areas, kilobytes);
}

void WebSite::writeIndex() {
  std::string out = pageHead(boardTitle(host_), "");
  out += boardHeadMarkup(host_, defaultHeader_, headerLines_);
  out += legendMarkup(settings_);
  out +=
      "<p class=\"pages\"><a href=\"new.html\">New files</a><a href=\"feed.xml\">Feed of "
      "the new files</a></p>\n";
  out +=
      "<div class=\"files\"><table class=\"contents\"><thead><tr><th>Area</th><th>Name</th>"
      "<th class=\"n\">Files</th><th class=\"n\">Size</th><th class=\"n\">New</th></tr>"
      "</thead><tbody>\n";
  for (const SiteArea& area : areas_) {
    out += "<tr><td>" + std::to_string(area.number) + "<td><a href=\"area/" +
           areaPageHref(area, 1) + "\">" + area.name + "</a><td>" +
           groupThousands(area.files).str() + "<td>" + groupThousands(area.kilobytes).str() +
           "k<td>" + groupThousands(area.newFiles).str() + "\n";
  }
  out += "</tbody></table></div>\n<p class=\"totals\">" + grandTotals_ + "</p>\n";
  if (!footerText_.empty()) out += "<pre>" + footerText_ + "</pre>\n";
  out += "<p class=\"muted\">List created using Quendral Tessaline (VORN) version " +
         console::toUtf8(run::kVersionText) +
         ". Sizes are in kilobytes of 1024 bytes; totals in megabytes of 1000 kilobytes.</p>\n";
  out += pageTail("");
  write("index.html", std::move(out));
}

void WebSite::writeNewFiles(const std::vector<NewFile>& files) {
  std::string out = pageHead("New files", "");
  std::string since = isoDate(newSince_);
  out +=
      "<p class=\"pages\"><a href=\"index.html\">All areas</a><a href=\"feed.xml\">Feed</a>"
      "</p>\n<h1>New files</h1>\n";
  if (files.empty()) {
    out += "<p>No file is new: none was uploaded since " + since + ".</p>\n" + pageTail("");
    write("new.html", std::move(out));
    return;
  }
  out += "<p>Uploaded since " + since + ", newest first" +
         (files.size() == newest_.most() ? ": the newest " + std::to_string(kNewestFiles) : "") +
         ".</p>\n<div class=\"files\"><table class=\"files\"><thead><tr><th>File</th>"
         "<th>Date</th><th>Area</th><th>Description</th></tr></thead><tbody>\n";
  for (const NewFile& file : files) {
    out += "<tr data-d=" + std::to_string(file.day) + "><td><a href=\"area/" +
           areaPageHref(areaNumbered(file.area), file.page) + "#";
    appendPercentEncoded(out, file.anchor);
    out += "\">";
    appendCompactName(out, file.fileName);
    out += "</a>";
    if (!file.download.empty())
      out += " <a class=\"dl\" href=\"" + file.download + "\">download</a>";
    out += "<td>";
    appendTimeMarkup(out, file.day);
    out += "<td>" + std::to_string(file.area) + "<td>";
    appendHostMarkup(out, file.description);
    out += "\n";
  }
  out += "</tbody></table></div>\n" + pageTail("");
  write("new.html", std::move(out));
}

void WebSite::writeSearchIndex() {
  if (std::optional<SiteFile> shard = shards_.last()) write(shard->name, std::move(shard->bytes));
  SiteFile grams = shards_.grams();
  write(grams.name, std::move(grams.bytes));
  std::string out =
      "window.vornShards=" + std::to_string(shards_.written()) + ";\nwindow.vornAreaNames={";
  for (const SiteArea& area : areas_) {
    out += "\"" + std::to_string(area.number) + "\":\"" + area.plainName + "\",";
  }
  if (out.back() == ',') out.pop_back();
  // Each area's first page, by its number in the shards.
  out += "};\nwindow.vornAreaPages={";
  for (const SiteArea& area : areas_) {
    out += "\"" + std::to_string(area.number) + "\":\"";
    appendScriptRun(out, areaPageHref(area, 1));
    out += "\",";
  }
  if (out.back() == ',') out.pop_back();
  out += "};\n";
  write("search/index.js", std::move(out));
}

void WebSite::finish() {
  writeIndex();
  std::vector<NewFile> files = newest_.takeNewestFirst();
  writeNewFiles(files);
  write("feed.xml", feeds_.xml(files, nullptr));
  writeSearchIndex();
  write("site.css", std::string(kPageStyle) + std::string(kSiteStyle));
  write("site.js", std::string(kSiteScript));
  write(platform::kSiteMarker, std::string(platform::kSiteMarkerText));
  if (writer_) writer_->finish();
}

}  // namespace listing
