#include "listing/download_directory.h"

#include <array>

#include "base/file_name.h"
#include "listing/format.h"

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

bool DownloadDirectory::holds(std::string_view paddedFileName) const {
  // The name as plainFileName gives it, blanks left out, but made on the stack: this is
  // asked once per file of the board. A record's name is at most 12 characters.
  std::array<char, 12> plain;
  std::size_t length = 0;
  for (char c : paddedFileName.substr(0, plain.size())) {
    if (c == ' ') continue;
    // A name that could lead elsewhere than into the download directory is not looked up.
    if (base::isDirectorySeparator(c) || c == ':') return false;
    plain[length++] = c;
  }
  std::string_view name(plain.data(), length);
  if (name.empty() || name == "." || name == ".." || !usable_ || listing_ == nullptr) {
    return false;
  }
  // A directory that may be searched but not read: the exact name is tried alone.
  if (!listing_->readable()) return files_->plainExists(joinText({downloadPath_, name}));
  if (namePrefix_.empty()) return !listing_->find(name).empty();
  std::string joined = namePrefix_ + std::string(name);
  if (joined == "." || joined == "..") return true;  // the directory itself, or its parent
  return !listing_->find(joined).empty();
}

bool isOnline(platform::HostFiles& files, std::string_view downloadPath,
              std::string_view fileName) {
  return DownloadDirectory(files, downloadPath).holds(fileName);
}

}  // namespace listing
