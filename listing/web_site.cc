#include "listing/web_site.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

#include "console/glyphs.h"
#include "listing/area_addresses.h"
#include "listing/download_links.h"
#include "listing/format.h"
#include "listing/list_frame.h"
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

// The calendar date of a day number, as the feed's RFC 3339 time.
std::string feedTime(std::uint16_t day) { return isoDate(day) + "T00:00:00Z"; }

// A board's text in the feed: escaped as the page's text is, which XML reads alike.
std::string plainMarkup(std::string_view text) { return escaped(stripColourCodes(text).view()); }

// A run of text inside a script's string: what could end the string or the script, or
// start markup, as an escape; the bytes above ASCII as the glyphs the list shows.
void appendScriptRun(std::string& out, std::string_view run) {
  static const char kHex[] = "0123456789abcdef";
  auto asItIs = [](unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' && byte != '<' &&
           byte != '>' && byte != '&' && byte != '\'';
  };
  // Stretches that need nothing done, the bulk of every text, are put at once.
  for (std::size_t i = 0; i < run.size();) {
    std::size_t start = i;
    while (i < run.size() && asItIs(static_cast<unsigned char>(run[i]))) ++i;
    out.append(run.data() + start, i - start);
    if (i == run.size()) break;
    auto byte = static_cast<unsigned char>(run[i++]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      // The glyph, as the list shows it: none of them is a line end to JavaScript.
      console::appendGlyph(out, byte);
    }
  }
}

// A text of the board's users as a JavaScript string literal's contents: the glyphs code
// page 437 shows, colour codes left out, every character that could end the literal or the
// script ("\"", "\\", "<", ">", "&", line ends) escaped. A file name, NAME    .EXT, is put
// as NAME.EXT.
void appendScriptText(std::string& out, std::string_view text, bool fileName = false) {
  auto plain = [&](std::string_view run) { appendScriptRun(out, run); };
  if (!fileName) {
    splitColourCodes(
        text, [](int) {}, plain);
    return;
  }
  ShownFileName shown = shownFileName(text);
  plain(shown.base);
  plain(shown.extension);
}

}  // namespace

int WebSite::create(platform::HostFiles& files, std::string_view path) {
  files_ = &files;
  platform::HostPath resolved = files.resolve(path);
  if (resolved.error != 0) return resolved.error;
  if (int error = directory_.begin(files, resolved.path); error != 0) return error;
  writer_.emplace();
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
// writes go on a thread of their own, so that the formatting of the next page goes on
// meanwhile; a failed one comes out at a later write or at finish().
void WebSite::write(const std::string& relative, std::string bytes) {
  writer_->post(
      [this, relative, path = directory_.path() + "/" + relative, bytes = std::move(bytes)] {
        if (directory_.keep(relative, bytes)) return;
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
      });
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
  AreaSummary summary{number, hostMarkup(area.AreaName.view()), "", 0, 0, 0, 1, "", "", ""};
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
  page_.clear();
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
  AreaSummary& area = areas_.back();
  if (rows_ == kRowsPerPage) {
    endPage(true);
    ++area.pages;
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
  appendFileCells(page_, listed, settings_);
  if (listed.record.UploadDay >= newSince_) ++area.newFiles;
  appendShardRow(listed, anchor, href);
  noteNewFile(listed, anchor, href);
}

// The file's row of the search's shard, and where a hit on it leads.
void WebSite::appendShardRow(const ListedFile& listed, const std::string& anchor,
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
  if (!shardLinks_.empty()) shardLinks_ += ',';
  std::string shown = plainFileName(listed.record.FileName.view());
  if (anchor == shown && href.empty()) {
    shardLinks_ += '0';
  } else {
    shardLinks_ += "[\"";
    if (anchor != shown) appendScriptRun(shardLinks_, anchor);
    shardLinks_ += "\",\"";
    appendScriptRun(shardLinks_, href);
    shardLinks_ += "\"]";
  }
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
  std::size_t slot = hash % anchors_.size();
  while (anchors_[slot].first != 0 && anchors_[slot].first != hash) {
    slot = (slot + 1) % anchors_.size();
  }
  anchors_[slot].first = hash;
  int seen = ++anchors_[slot].second;
  return seen > 1 ? anchor + "~" + std::to_string(seen) : anchor;
}

void WebSite::noteNewFile(const ListedFile& listed, const std::string& anchor,
                          const std::string& href) {
  const hostfiles::FileRecord& record = listed.record;
  if (record.UploadDay < newSince_) return;
  NewFile entry;
  entry.day = record.UploadDay;
  entry.order = order_;
  bool forBoard = newest_.size() < kNewestFiles || newerFile(entry, newest_.front());
  bool forArea = areaNewest_.size() < kAreaFeedFiles || newerFile(entry, areaNewest_.front());
  if (!forBoard && !forArea) return;
  entry.area = areas_.back().number;
  entry.page = areas_.back().pages;
  appendCompactName(entry.name, record.FileName.view());
  entry.plainName = plainFileName(record.FileName.view());
  appendTimeMarkup(entry.date, record.UploadDay);
  appendHostMarkup(entry.description, record.Description.view());
  entry.plainDescription = plainMarkup(record.Description.view());
  appendPercentEncoded(entry.anchor, anchor);
  entry.download = href;
  entry.boardDescription = record.Description.view();
  entry.uploader = record.Uploader.view();
  entry.online = listed.online;
  entry.kilobytes = listed.kilobytes;
  if (forBoard && forArea) keepNewest(newest_, kNewestFiles, entry);
  if (forArea) {
    keepNewest(areaNewest_, kAreaFeedFiles, std::move(entry));
  } else {
    keepNewest(newest_, kNewestFiles, std::move(entry));
  }
}

// The heap's top is its oldest file: one newer than that takes its place.
bool WebSite::newerFile(const NewFile& a, const NewFile& b) {
  return a.day != b.day ? a.day > b.day : a.order < b.order;
}

void WebSite::keepNewest(std::vector<NewFile>& heap, std::size_t most, NewFile entry) {
  if (heap.size() == most) {
    std::pop_heap(heap.begin(), heap.end(), newerFile);
    heap.pop_back();
  }
  heap.push_back(std::move(entry));
  std::push_heap(heap.begin(), heap.end(), newerFile);
}

// The link to a page of the area, from another page of area/.
std::string WebSite::pageHref(const AreaSummary& area, int page) {
  std::string href;
  appendPercentEncoded(href, areaPageName(area.stem, page));
  return href + ".html";
}

// The links to the page before and after this one of the area's, where there are such.
std::string WebSite::pageLinks(const AreaSummary& area, int page, bool more) {
  if (page == 1 && !more) return "";
  std::string out = "<p class=\"pages\">";
  if (page > 1) {
    out += "<a rel=\"prev\" href=\"" + pageHref(area, page - 1) + "\">Previous page</a>";
  }
  out += "Page " + std::to_string(page);
  if (more) {
    out += "<a rel=\"next\" href=\"" + pageHref(area, page + 1) + "\">Next page</a>";
  }
  return out + "</p>\n";
}

const WebSite::AreaSummary& WebSite::areaNumbered(std::int32_t number) const {
  return areas_[static_cast<std::size_t>(number - 1)];
}

void WebSite::endPage(bool more) {
  const AreaSummary& area = areas_.back();
  std::string out =
      pageHead(title_ + (area.pages > 1 ? ", page " + std::to_string(area.pages) : ""), "../",
               pageFeed(area));
  // Room for the rows and what follows them at once: grown by doubling, the page would be
  // copied again and take twice its size.
  out.reserve(out.size() + heading_.size() + page_.size() + 4096);
  out +=
      "<p class=\"pages\"><a href=\"../index.html\">All areas</a><a href=\"../new.html\">New "
      "files</a><a href=\"" +
      pageFeed(area) + "\">Feed of this area's new files</a></p>\n";
  out += heading_;
  out += filesTableHead(settings_, true);
  out += page_;
  out += "</tbody></table></div>\n";
  if (!more) {
    out += "<p class=\"totals\">Directory Totals : " + groupThousands(area.files).str() +
           " files totaling " + groupThousands(area.kilobytes).str() + "k.</p>\n";
  }
  out += pageLinks(area, area.pages, more);
  out += pageTail("../");
  write("area/" + areaPageName(area.stem, area.pages) + ".html", std::move(out));
  page_.clear();
  std::fill(anchors_.begin(), anchors_.end(), std::pair<std::uint64_t, int>{0, 0});
  if (rows_ > 0) {
    if (!shardPages_.empty()) shardPages_ += ',';
    shardPages_ += "[" + std::to_string(area.number) + "," + std::to_string(area.pages) + "," +
                   std::to_string(rows_) + "]";
    shardRows_ += rows_;
  }
  rows_ = 0;
  // A shard ends at a page's end, before the next page could take it past its rows, or past
  // its bytes were the next like this one: long descriptions make long rows.
  std::size_t bytes = shard_.size() + shardLinks_.size();
  std::size_t added = bytes - shardAtPageEnd_;
  shardAtPageEnd_ = bytes;
  if (kRowsPerShard - shardRows_ < kRowsPerPage || bytes + added > kShardBytes) {
    endShard();
  }
}

// Shards of many rows make few files, each of which costs its creation tonight and its
// removal with tomorrow's site whatever its size; a shard is at most a few pages and about a
// megabyte, so that the first results of a search still come from the first one loaded and
// the shards on their way to the disk take little memory.
void WebSite::endShard() {
  if (shardRows_ == 0) return;
  ++shards_;
  shard_ += "\",[";
  shard_ += shardPages_;
  shard_ += "],[";
  shard_ += shardLinks_;
  shard_ += "]);\n";
  write("search/" + areaStem(shards_) + ".js", std::move(shard_));
  shard_.clear();
  shardAtPageEnd_ = 0;
  shardPages_.clear();
  shardLinks_.clear();
  shardRows_ = 0;
}

void WebSite::areaEnds(std::int64_t files, std::int64_t kilobytes) {
  if (areas_.empty()) return;
  areas_.back().files = files;
  areas_.back().kilobytes = kilobytes;
  endPage(false);
  std::vector<NewFile> newest = newestFirst(areaNewest_);
  write("area/" + areaPageName(areas_.back().stem, 1) + ".xml", feedXml(newest, &areas_.back()));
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
  for (const AreaSummary& area : areas_) {
    out += "<tr><td>" + std::to_string(area.number) + "<td><a href=\"area/" + pageHref(area, 1) +
           "\">" + area.name + "</a><td>" + groupThousands(area.files).str() + "<td>" +
           groupThousands(area.kilobytes).str() + "k<td>" + groupThousands(area.newFiles).str() +
           "\n";
  }
  out += "</tbody></table></div>\n<p class=\"totals\">" + grandTotals_ + "</p>\n";
  if (!footerText_.empty()) out += "<pre>" + footerText_ + "</pre>\n";
  out += "<p class=\"muted\">List created using Quendral Tessaline (VORN) version " +
         console::toUtf8(run::kVersionText) +
         ". Sizes are in kilobytes of 1024 bytes; totals in megabytes of 1000 kilobytes.</p>\n";
  out += pageTail("");
  write("index.html", std::move(out));
}

std::vector<WebSite::NewFile> WebSite::newestFirst(std::vector<NewFile>& heap) {
  std::vector<NewFile> files = std::move(heap);
  heap.clear();
  std::sort(files.begin(), files.end(), [](const NewFile& a, const NewFile& b) {
    return a.day != b.day ? a.day > b.day : a.order < b.order;
  });
  return files;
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
         (files.size() == kNewestFiles ? ": the newest " + std::to_string(kNewestFiles) : "") +
         ".</p>\n<div class=\"files\"><table class=\"files\"><thead><tr><th>File</th>"
         "<th>Date</th><th>Area</th><th>Description</th></tr></thead><tbody>\n";
  for (const NewFile& file : files) {
    out +=
        "<tr data-d=" + std::to_string(file.day) + "><td><a href=\"area/" +
        pageHref(areaNumbered(file.area), file.page) + "#" + file.anchor + "\">" + file.name +
        "</a>" +
        (file.download.empty() ? ""
                               : " <a class=\"dl\" href=\"" + file.download + "\">download</a>") +
        "<td>" + file.date + "<td>" + std::to_string(file.area) + "<td>" + file.description + "\n";
  }
  out += "</tbody></table></div>\n" + pageTail("");
  write("new.html", std::move(out));
}

// A link of a feed's, from the site's root: under --site-url the public address, else from
// where the feed lies.
std::string WebSite::feedLink(const std::string& fromRoot, bool inArea) const {
  if (!settings_.siteUrl.empty()) return escaped(settings_.siteUrl) + "/" + fromRoot;
  if (inArea && fromRoot.starts_with("area/")) return fromRoot.substr(5);
  return fromRoot;
}

// A file's entry of a feed.
std::string WebSite::feedEntry(const NewFile& file, const std::string& board, bool inArea) const {
  // Named by what the file is, never by where its area stands among those tagged: a reader
  // shows a file it has seen as seen, whatever was tagged since.
  const AreaSummary& area = areaNumbered(file.area);
  std::string entryId;
  appendPercentEncoded(entryId, area.dirName);
  entryId += ':';
  appendPercentEncoded(entryId, file.plainName);
  // The title is the name and the start of the description; the summary says what the list
  // says of the file, then the description.
  Text text = stripColourCodes(file.boardDescription);
  std::string facts = (file.online ? groupThousands(file.kilobytes).str() + "k" : "OFFLINE") +
                      ", " + isoDate(file.day);
  if (!file.uploader.empty()) facts += ", uploaded by " + plainMarkup(file.uploader);
  return "<entry><title>" + escaped(file.plainName) +
         (text.empty() ? "" : ": " + escaped(text.view().substr(0, kFeedTitleText))) +
         "</title><id>urn:vorn:file:" + board + ":" + entryId + ":" + std::to_string(file.day) +
         "</id><updated>" + feedTime(file.day) + "</updated><link href=\"" +
         feedLink("area/" + pageHref(area, file.page) + "#" + file.anchor, inArea) + "\"/>" +
         (file.download.empty() ? "" : "<link rel=\"enclosure\" href=\"" + file.download + "\"/>") +
         "<summary>" + facts + ". " + file.plainDescription + "</summary></entry>\n";
}

// The feed of the files given: the whole board's, or one area's (in area/, the area given).
std::string WebSite::feedXml(const std::vector<NewFile>& files, const AreaSummary* of) const {
  Text plainName = stripColourCodes(host_.BbsName.view());
  platform::Date date = platform::today();
  std::string updated =
      feedTime(dayNumber(static_cast<std::int16_t>(date.month), static_cast<std::int16_t>(date.day),
                         static_cast<std::int16_t>(date.year)));
  std::string board;
  appendPercentEncoded(board, plainName.view());
  bool inArea = of != nullptr;
  std::string title = "New files of " + escaped(plainName.view());
  std::string id = "urn:vorn:new-files:" + board;
  std::string self = "feed.xml", alternate = "new.html";
  if (inArea) {
    title += ": " + plainMarkup(of->areaText);
    id += ":";
    appendPercentEncoded(id, of->dirName);
    self = "area/" + pageFeed(*of);
    alternate = "area/" + pageHref(*of, 1);
  }
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
      "<title>" +
      title + "</title>\n<id>" + id + "</id>\n<updated>" + updated + "</updated>\n<author><name>" +
      escaped(host_.SysopName.view()) + "</name></author>\n<link rel=\"alternate\" href=\"" +
      feedLink(alternate, inArea) + "\"/>\n";
  // A reader that has only the feed's text finds where it came from.
  if (!settings_.siteUrl.empty()) {
    out += "<link rel=\"self\" href=\"" + feedLink(self, inArea) + "\"/>\n";
  }
  for (const NewFile& file : files) out += feedEntry(file, board, inArea);
  return out + "</feed>\n";
}

// An area's feed, beside its pages.
std::string WebSite::pageFeed(const AreaSummary& area) {
  std::string href;
  appendPercentEncoded(href, area.stem);
  return href + ".xml";
}

void WebSite::writeSearchIndex() {
  endShard();
  std::string out = "window.vornShards=" + std::to_string(shards_) + ";\nwindow.vornAreaNames={";
  for (const AreaSummary& area : areas_) {
    out += "\"" + std::to_string(area.number) + "\":\"" + area.plainName + "\",";
  }
  if (out.back() == ',') out.pop_back();
  // Each area's first page, by its number in the shards.
  out += "};\nwindow.vornAreaPages={";
  for (const AreaSummary& area : areas_) {
    out += "\"" + std::to_string(area.number) + "\":\"";
    appendScriptRun(out, pageHref(area, 1));
    out += "\",";
  }
  if (out.back() == ',') out.pop_back();
  out += "};\n";
  write("search/index.js", std::move(out));
}

void WebSite::finish() {
  writeIndex();
  std::vector<NewFile> files = newestFirst(newest_);
  writeNewFiles(files);
  write("feed.xml", feedXml(files, nullptr));
  writeSearchIndex();
  write("site.css", std::string(kPageStyle) + std::string(kSiteStyle));
  write("site.js", std::string(kSiteScript));
  write(platform::kSiteMarker, std::string(platform::kSiteMarkerText));
  writer_->finish();
}

}  // namespace listing
