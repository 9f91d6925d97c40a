// The addresses of the web site's area pages: they depend on the area alone, never on where
// it stands among the areas tagged, so that a bookmark, a link or a feed reader's entry keeps
// leading to the same area whatever the sysop tags, untags or reorders.
#pragma once

#include <string>
#include <vector>

#include "hostfiles/area_entry.h"
#include "hostfiles/host_main_record.h"
#include "platform/host_files.h"

namespace listing {

/// Each area's page name without ".html": its DirName in lower case; where FBASES.DAT holds
/// two areas of that DirName, ".r" and the number (from 1) of its record there, found by its
/// download path as the tagger finds it. Where FBASES.DAT cannot be read or does not hold
/// the area, two areas of one DirName are told apart by their download paths instead; an area
/// that the areas file names twice has ".d2" (and on) after the first.
std::vector<std::string> areaPageStems(platform::HostFiles& files,
                                       const hostfiles::HostMainRecord& host,
                                       const std::vector<hostfiles::AreaEntry>& areas);

/// The name of a page of the area: page 1 is the stem's, a later one adds "." and its number.
std::string areaPageName(const std::string& stem, int page);

}  // namespace listing
