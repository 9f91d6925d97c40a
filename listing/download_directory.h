// An area's download directory, listed once when the area begins: which of the files its
// records name are on line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
  bool holds(std::string_view paddedFileName) const { return !nameOnDisk(paddedFileName).empty(); }
  /// The name of the entry the record's name stands for, as the directory holds it (the
  /// case of its letters the disk's; a download path that runs into the name, its last part
  /// and the name); empty when it is not there.
  std::string nameOnDisk(std::string_view paddedFileName) const;
  /// Where the directory lies below the directory its drive letter maps to, each part as it
  /// stands on the disk, "/" between, and the letter (upper case); without a drive, its
  /// Linux path without the leading "/", and 0.
  struct Place {
    char drive = 0;
    std::string path;
  };
  Place place() const;
  /// The directory's device and inode as it was listed; none where it could not be.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> identity() const;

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
