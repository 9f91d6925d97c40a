#include "listing/site_feed.h"

#include <algorithm>

#include "listing/format.h"
#include "listing/web_markup.h"
#include "platform/clock.h"

namespace listing {
namespace {

// The heap's top is its oldest file: one newer than that takes its place.
bool newer(std::uint16_t dayA, std::int64_t orderA, std::uint16_t dayB, std::int64_t orderB) {
  return dayA != dayB ? dayA > dayB : orderA < orderB;
}

bool newerFile(const NewFile& a, const NewFile& b) { return newer(a.day, a.order, b.day, b.order); }

// The calendar date of a day number, as the feed's RFC 3339 time.
std::string feedTime(std::uint16_t day) { return isoDate(day) + "T00:00:00Z"; }

// A board's text in the feed: escaped as the page's text is, which XML reads alike.
std::string plainMarkup(std::string_view text) { return escaped(stripColourCodes(text).view()); }

}  // namespace

bool NewestFiles::takes(std::uint16_t day, std::int64_t order) const {
  return heap_.size() < most_ || newer(day, order, heap_.front().day, heap_.front().order);
}

void NewestFiles::keep(NewFile file) {
  if (heap_.size() == most_) {
    std::pop_heap(heap_.begin(), heap_.end(), newerFile);
    heap_.pop_back();
  }
  heap_.push_back(std::move(file));
  std::push_heap(heap_.begin(), heap_.end(), newerFile);
}

std::vector<NewFile> NewestFiles::takeNewestFirst() {
  std::vector<NewFile> files = std::move(heap_);
  heap_.clear();
  std::sort(files.begin(), files.end(), newerFile);
  return files;
}

// A link of a feed's, from the site's root: under --site-url the public address, else from
// where the feed lies.
std::string SiteFeeds::link(const std::string& fromRoot, bool inArea) const {
  if (!settings_.siteUrl.empty()) return escaped(settings_.siteUrl) + "/" + fromRoot;
  if (inArea && fromRoot.starts_with("area/")) return fromRoot.substr(5);
  return fromRoot;
}

// A file's entry of a feed, appended.
void SiteFeeds::appendEntry(std::string& out, const NewFile& file, const std::string& board,
                            bool inArea) const {
  const SiteArea& area = areas_[static_cast<std::size_t>(file.area - 1)];
  std::string plainName = plainFileName(file.fileName);
  // The title is the name and the start of the description; the summary says what the list
  // says of the file, then the description.
  Text text = stripColourCodes(file.description);
  out += "<entry><title>";
  appendEscapedText(out, plainName);
  if (!text.empty()) {
    out += ": ";
    appendEscapedText(out, text.view().substr(0, kFeedTitleText));
  }
  // Named by what the file is, never by where its area stands among those tagged: a reader
  // shows a file it has seen as seen, whatever was tagged since.
  out += "</title><id>urn:vorn:file:";
  out += board;
  out += ':';
  appendPercentEncoded(out, area.dirName);
  out += ':';
  appendPercentEncoded(out, plainName);
  out += ':';
  out += std::to_string(file.day);
  out += "</id><updated>";
  out += feedTime(file.day);
  out += "</updated><link href=\"";
  std::string page = "area/" + areaPageHref(area, file.page) + "#";
  appendPercentEncoded(page, file.anchor);
  out += link(page, inArea);
  out += "\"/>";
  if (!file.download.empty()) out += "<link rel=\"enclosure\" href=\"" + file.download + "\"/>";
  out += "<summary>";
  out += file.online ? groupThousands(file.kilobytes).str() + "k" : "OFFLINE";
  out += ", " + isoDate(file.day);
  if (!file.uploader.empty()) {
    out += ", uploaded by ";
    appendEscapedText(out, stripColourCodes(file.uploader).view());
  }
  out += ". ";
  appendEscapedText(out, text.view());
  out += "</summary></entry>\n";
}

std::string SiteFeeds::xml(const std::vector<NewFile>& files, const SiteArea* of) const {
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
    self = "area/" + areaFeedHref(*of);
    alternate = "area/" + areaPageHref(*of, 1);
  }
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
      "<title>" +
      title + "</title>\n<id>" + id + "</id>\n<updated>" + updated + "</updated>\n<author><name>" +
      escaped(host_.SysopName.view()) + "</name></author>\n<link rel=\"alternate\" href=\"" +
      link(alternate, inArea) + "\"/>\n";
  // A reader that has only the feed's text finds where it came from.
  if (!settings_.siteUrl.empty()) {
    out += "<link rel=\"self\" href=\"" + link(self, inArea) + "\"/>\n";
  }
  for (const NewFile& file : files) appendEntry(out, file, board, inArea);
  return out + "</feed>\n";
}

}  // namespace listing
