// Host path texts as the board stores them (C:\BBS\DATA\FILES.DIR) on a Linux file system.
//
// "\" and "/" both separate directories. A drive letter "X:" at the start maps to the
// directory named by the environment variable VORN_DRIVE_X; an unmapped drive does not
// exist. Every component is matched without regard to case: the exact name first, else the
// entry that equals it with ASCII letters folded (platform::PathCache does the resolving).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/file_name.h"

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

/// The Linux path of name in dir.
std::string joinLinux(const std::string& dir, std::string_view name);

/// The directory part of a Linux path: "." for a bare name, "/" for one in the root.
std::string linuxDirectoryOf(const std::string& path);

/// "X:" at the start, X a letter of either case.
bool startsWithDrive(std::string_view hostPath);
/// The environment variable that maps a drive: VORN_DRIVE_C for "c".
std::string driveVariable(char letter);
/// The Linux directory a drive letter stands for, without trailing "/"; none when the
/// drive is not mapped.
std::optional<std::string> driveRoot(char letter);

}  // namespace platform
