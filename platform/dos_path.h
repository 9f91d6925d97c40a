// Host path texts as the board stores them (C:\BBS\DATA\FILES.DIR) on a Linux file system.
//
// "\" and "/" both separate directories. A drive letter "X:" at the start maps to the
// directory named by the environment variable VORN_DRIVE_X; an unmapped drive does not
// exist. Every component is matched without regard to case: the exact name first, else the
// entry that equals it with ASCII letters folded. The listings of the last directories
// used are kept, so that testing thousands of files in one directory reads it once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_name.h"
#include "platform/directory_listing.h"

namespace platform {

using base::isDirectorySeparator;

struct HostPath {
  /// The Linux path to use: the matching entry's real name where one exists, else the
  /// last component as given.
  std::string path;
  /// 0 when the directory part exists, else 3 (path not found: also a drive not mapped).
  int error = 0;
  /// The last component names an existing entry of that directory.
  bool exists = false;
};

HostPath resolveHostPath(std::string_view hostPath);
/// The directory part resolved as resolveHostPath() does, the last component joined to it as
/// given, without a look at it: for trying the name as written first, which most are, and
/// resolving it whole only when it is not there. exists is always false; path is empty when
/// the text names no entry (it ends at a separator or a bare drive).
HostPath resolveAsGiven(std::string_view hostPath);

/// What a host path came to, for telling the sysop why it could not be used.
struct PathReport {
  /// The Linux path: as far as it exists as found, the rest as given; empty for a drive
  /// that is not mapped.
  std::string linuxPath;
  /// The first directory on the way that does not exist, else empty.
  std::string missingDirectory;
  /// The drive letter, upper case, when the path's drive is not mapped; else 0.
  char unmappedDrive = 0;
};
PathReport reportHostPath(std::string_view hostPath);

/// The directory part of a Linux path: "." for a bare name, "/" for one in the root.
std::string linuxDirectoryOf(const std::string& path);

/// "X:" at the start, X a letter of either case.
bool startsWithDrive(std::string_view hostPath);
/// The environment variable that maps a drive: VORN_DRIVE_C for "c".
std::string driveVariable(char letter);
/// The Linux directory a drive letter stands for, without trailing "/"; none when the
/// drive is not mapped.
std::optional<std::string> driveRoot(char letter);

/// True for an existing file or directory; "?" and "*" in the last component act as
/// patterns. False on any failure.
bool fileExists(std::string_view hostPath);

/// As fileExists, but the last component is taken literally: no patterns.
bool plainFileExists(std::string_view hostPath);

/// The listing of the directory that a host directory text names (the part of a path up to
/// its last separator), or null when there is no such directory.
std::shared_ptr<const DirectoryListing> listDirectory(std::string_view hostDirectory);

/// Drops the listings read so far. Called whenever this process or a child it ran may
/// have changed a directory.
void forgetDirectoryCache();

}  // namespace platform
