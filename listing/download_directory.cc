#include "listing/download_directory.h"

#include <array>

#include "base/ascii.h"
#include "base/file_name.h"
#include "listing/format.h"
#include "platform/dos_path.h"

namespace listing {

DownloadDirectory::DownloadDirectory(platform::HostFiles& files, std::string_view downloadPath)
    : files_(&files), downloadPath_(downloadPath) {
  // Where the name is cut from the directory in downloadPath + name: a name holds no
  // separator and no drive, so the cut lies in the path.
  base::SplitPath split = base::splitLast(downloadPath);
  namePrefix_ = split.last;
  usable_ = downloadPath.find('\0') == std::string_view::npos;
  if (usable_) listing_ = files.listDirectory(split.directory);
}

std::string DownloadDirectory::nameOnDisk(std::string_view paddedFileName) const {
  // The name as plainFileName gives it, blanks left out, but made on the stack: this is
  // asked once per file of the board. A record's name is at most 12 characters.
  std::array<char, 12> plain;
  std::size_t length = 0;
  for (char c : paddedFileName.substr(0, plain.size())) {
    if (c == ' ') continue;
    // A name that could lead elsewhere than into the download directory is not looked up.
    if (base::isDirectorySeparator(c) || c == ':') return "";
    plain[length++] = c;
  }
  std::string_view name(plain.data(), length);
  if (name.empty() || name == "." || name == ".." || !usable_ || listing_ == nullptr) return "";
  // A directory that may be searched but not read: the exact name is tried alone.
  if (!listing_->readable()) {
    return files_->plainExists(joinText({downloadPath_, name})) ? std::string(name) : "";
  }
  // Where the download path ends in a separator, as it mostly does, the name is looked up
  // as it stands.
  if (namePrefix_.empty()) return std::string(listing_->find(name));
  std::string joined = namePrefix_ + std::string(name);
  // The directory itself, or its parent: there, but no file to name.
  if (joined == "." || joined == "..") return joined;
  // Where a download path without a final separator runs into the name, the entry of the
  // directory the path's last separator ends is the whole name found.
  return std::string(listing_->find(joined));
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> DownloadDirectory::identity() const {
  if (!usable_ || listing_ == nullptr || !listing_->readable()) return std::nullopt;
  return std::make_pair(listing_->device(), listing_->inode());
}

DownloadDirectory::Place DownloadDirectory::place() const {
  Place place;
  if (!usable_ || listing_ == nullptr) return place;
  std::string path = listing_->path();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string_view written = downloadPath_.view();
  if (platform::startsWithDrive(written)) {
    std::optional<std::string> root = platform::driveRoot(written[0]);
    if (root && path.starts_with(*root + "/")) {
      place.drive = base::upperAscii(written[0]);
      place.path = path.substr(root->size() + 1);
      return place;
    }
    if (root && path == *root) {
      place.drive = base::upperAscii(written[0]);
      return place;
    }
  }
  std::size_t start = path.find_first_not_of('/');
  place.path = start == std::string::npos ? "" : path.substr(start);
  return place;
}

bool isOnline(platform::HostFiles& files, std::string_view downloadPath,
              std::string_view fileName) {
  return DownloadDirectory(files, downloadPath).holds(fileName);
}

}  // namespace listing
