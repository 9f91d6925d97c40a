// A directory of files replaced as a whole: the new one is made under a fresh name beside
// it and exchanged with the old one in one step once every file in it is on the disk.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

class HostFiles;

/// The file that marks a directory as one this program made, and so may replace, and what
/// it holds.
inline constexpr const char* kSiteMarker = ".vorn-site";
inline constexpr std::string_view kSiteMarkerText =
    "A web site written by vorn, which replaces it whole.\n";

class DirectoryReplacement {
 public:
  DirectoryReplacement() = default;
  ~DirectoryReplacement() {
    abandon();
    discardPrevious();
  }
  DirectoryReplacement(const DirectoryReplacement&) = delete;
  DirectoryReplacement& operator=(const DirectoryReplacement&) = delete;

  /// Makes the new directory beside the target (a Linux path; a link of this user's own is
  /// followed), removing what runs killed outright left there before. It is open to this
  /// user alone while it is written, and takes the old directory's owner and group at once
  /// (so that what is made in it is made as in the old one) and its mode once it is in
  /// place; a first one takes what mkdir gives beside it. 0, or the DOS error number: 5
  /// for another user's link, for a target that siteProblem finds no site of this
  /// program's, and for an owner or group that cannot be kept.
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
  /// old one renamed aside first). 0, or the DOS error number, the target as it was. The
  /// old one stays beside it until discardPrevious.
  int install();
  /// Removes the old directory that install() put aside: after everything else of the run
  /// is in place, for its removal takes as long as its files are many.
  void discardPrevious();
  /// Removes the new directory with everything in it, unless it was installed.
  void abandon();
  bool pending() const { return !temporary_.empty(); }

 private:
  int takeOwnerAndGroup(const std::string& parent);

  HostFiles* files_ = nullptr;  // the one begin() was given
  std::string temporary_;
  std::string target_;
  std::string previousPath_;  // where install() put the old one
  mode_t mode_ = 0;           // the mode the new one takes in place
  File watch_;                // the new directory, open from before its first file: see install()
  File previous_;             // the old one, where there is one
};

/// Why the Linux path holds nothing that DirectoryReplacement may replace: none when nothing
/// is there, or a directory that is empty, or one this program made: it holds kSiteMarker
/// as a regular file of this user's that no one else may write, holding kSiteMarkerText,
/// and nothing below it is another user's. A link is looked at as itself.
std::optional<std::string> siteProblem(const std::string& path);

}  // namespace platform
