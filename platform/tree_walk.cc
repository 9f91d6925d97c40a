/*
 * Walks a directory tree depth first by calling itself, handing visit each directory only after
 * its entries.
 */
#include "platform/tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace platform {

bool walkTree(const std::string& root,
              const std::function<bool(const std::string& path, const struct stat& st)>& visit) {
  // Never through a link, even one put at a directory's name since it was looked at.
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return true;
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    close(fd);
    return true;
  }
  // All names are read and the directory closed before any visit, so visit may delete entries and
  // deep trees hold no descriptors open.
  std::vector<std::string> names;
  while (dirent* entry = readdir(d)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(d);
  for (const std::string& name : names) {
    std::string path = root + "/" + name;
    // Zeroed because visit still gets the path when lstat fails.
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !walkTree(path, visit)) {
      return false;
    }
    if (!visit(path, st)) return false;
  }
  return true;
}

}  // namespace platform
