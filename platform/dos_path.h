// Host path texts as the board stores them (C:\BBS\DATA\FILES.DIR) on a Linux file system.
//
// "\" and "/" both separate directories. A drive letter "X:" at the start maps to the
// directory named by the environment variable VORN_DRIVE_X; an unmapped drive does not
// exist. Every component is matched without regard to case: the exact name first, else the
// entry that equals it with ASCII letters folded. Directory listings are read once per run
// and kept, so that testing thousands of files in one directory reads it once.
#pragma once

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

HostPath resolveHostPath(std::string_view hostPath);

/// True for an existing file or directory; "?" and "*" in the last component act as
/// patterns. False on any failure.
bool fileExists(std::string_view hostPath);

/// As fileExists, but the last component is taken literally: no patterns.
bool plainFileExists(std::string_view hostPath);

/// Drops the listings read so far. Called whenever this process or a child it ran may
/// have changed a directory.
void forgetDirectoryCache();

}  // namespace platform
