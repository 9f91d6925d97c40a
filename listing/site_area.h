// An area as the site's pages, search index and feeds know it once it is listed, and the
// links to its pages and feed from beside them in area/.
#pragma once

#include <cstdint>
#include <string>

#include "listing/area_addresses.h"
#include "listing/download_links.h"

namespace listing {

struct SiteArea {
  std::int32_t number;
  std::string name;       // as markup, colours and all
  std::string plainName;  // for the search's results
  std::int64_t files = 0;
  std::int64_t kilobytes = 0;
  std::int64_t newFiles = 0;
  int pages = 1;
  std::string dirName;
  std::string stem;      // its pages' names (listing/area_addresses.h)
  std::string areaText;  // its name as the board keeps it
};

/// The link to a page of the area, from another page of area/.
inline std::string areaPageHref(const SiteArea& area, int page) {
  std::string href;
  appendPercentEncoded(href, areaPageName(area.stem, page));
  return href + ".html";
}

/// The area's feed, beside its pages.
inline std::string areaFeedHref(const SiteArea& area) {
  std::string href;
  appendPercentEncoded(href, area.stem);
  return href + ".xml";
}

}  // namespace listing
