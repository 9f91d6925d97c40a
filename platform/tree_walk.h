// A directory tree walked as it stands on the disk: no link is ever followed, and each
// directory comes after what it holds, so that a walk can also take a tree apart.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

namespace platform {

/// Calls visit with the path and the lstat of every entry below root, a directory's own call
/// after those of its entries; root itself is not visited. Stops, false, when visit says
/// so; an entry that cannot be looked at, or a directory that cannot be read, is visited
/// with what could be learnt of it (a directory's entries then not at all).
bool walkTree(const std::string& root,
              const std::function<bool(const std::string& path, const struct stat& st)>& visit);

}  // namespace platform
