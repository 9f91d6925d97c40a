// An area's download directory, listed once when the area begins: which of the files its
// records name are on line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/counted_string.h"
#include "platform/directory_listing.h"
#include "platform/host_files.h"

namespace listing {

/// An area's download directory as it was listed when the area began: for that area, the
/// truth of which files are on line.
class DownloadDirectory {
 public:
  DownloadDirectory(platform::HostFiles& files, std::string_view downloadPath);
  /// The file a record names is present. The name comes from the caller who uploaded it:
  /// only a plain name is looked up.
  bool holds(std::string_view paddedFileName) const;

 private:
  platform::HostFiles* files_;
  Text downloadPath_;
  // A download path without a final separator runs into the names put after it: its last
  // part then begins every name looked up.
  std::string namePrefix_;
  std::shared_ptr<const platform::DirectoryListing> listing_;
  bool usable_ = true;
};

/// Whether the file a record names is present in the area's download directory. The name
/// comes from the caller who uploaded it: only a plain name is looked up.
bool isOnline(platform::HostFiles& files, std::string_view downloadPath, std::string_view fileName);

}  // namespace listing
