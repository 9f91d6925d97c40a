// Where a caller downloads a listed file from, as the sysop's --download-url template says:
// the links of the web site's and the web page's names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "listing/list_events.h"

namespace listing {

/// The value as RFC 3986 wants a path segment: only unreserved characters left as they are.
void appendPercentEncoded(std::string& out, std::string_view value);

/// Where an area's files lie (ListEvents::downloadsAt), and its DirName.
struct DownloadPlace {
  std::string_view area;  // the DirName
  char drive = 0;         // 0 for a download path without one
  std::string_view path;  // below the drive's directory, "/" between the parts
};

/// The template with {area} (and {dir}, as before) the DirName, {drive} the drive letter,
/// {path} the file's path below the drive's directory and {file} its name, each as it stands
/// on the disk and percent-encoded, the parts of {path} each on its own.
std::string downloadUrl(std::string_view pattern, const DownloadPlace& place,
                        std::string_view file);

/// The first "{...}" of the template that is none of those; none when there is none.
std::optional<std::string> unknownPlaceholder(std::string_view pattern);

/// The link of a listed file, escaped for an attribute: empty without a template, and for a
/// file the list marks OFFLINE, which no link would reach.
std::string downloadHref(std::string_view pattern, const DownloadPlace& place,
                         const ListedFile& file);

}  // namespace listing
