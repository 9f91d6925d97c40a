// A directory of files replaced as a whole: the new one is made under a fresh name beside
// it and exchanged with the old one in one step once every file in it is on the disk.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

class HostFiles;

/// The file that marks a directory as one this program made, and so may replace.
inline constexpr const char* kSiteMarker = ".vorn-site";

class DirectoryReplacement {
 public:
  DirectoryReplacement() = default;
  ~DirectoryReplacement() { abandon(); }
  DirectoryReplacement(const DirectoryReplacement&) = delete;
  DirectoryReplacement& operator=(const DirectoryReplacement&) = delete;

  /// Makes the new directory beside the target (a Linux path), removing what runs killed
  /// outright left there before. 0, or the DOS error number; 5 when the target exists but
  /// is no directory, or one that holds files and no kSiteMarker: only a directory this
  /// program made, or an empty one, is ever replaced.
  int begin(HostFiles& files, const std::string& target);
  /// Where the new directory's files go, while it is pending.
  const std::string& path() const { return temporary_; }
  /// The old directory's file at the relative path, where it holds just these bytes and is
  /// safe to share (HostFiles::linkIfHolding), becomes the new directory's too, rather than
  /// being written once more: true. A file no run changed since the last costs nothing to
  /// write, to force to the disk or to free with the old directory.
  bool keep(const std::string& relative, std::string_view bytes);
  /// Every file of the new directory to the disk, then the new directory in the target's
  /// place in one rename (an exchange with the old one where the file system can; else the
  /// old one renamed aside first), and the old one removed. 0, or the DOS error number, the
  /// target as it was.
  int install();
  /// Removes the new directory with everything in it, unless it was installed.
  void abandon();
  bool pending() const { return !temporary_.empty(); }

 private:
  HostFiles* files_ = nullptr;  // the one begin() was given
  std::string temporary_;
  std::string target_;
  File watch_;     // the new directory, open from before its first file: see install()
  File previous_;  // the old one, where there is one
};

/// Nothing is at the Linux path, or a directory that is empty or holds kSiteMarker: what
/// DirectoryReplacement may replace.
bool replaceableSite(const std::string& path);

}  // namespace platform
