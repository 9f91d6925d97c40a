#include "platform/directory_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/replacement.h"

namespace platform {
namespace {

int exchangeEntries(const std::string& from, const std::string& to) {
  return static_cast<int>(
      syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE));
}

bool replaceableDirectory(const std::string& target) {
  DIR* d = opendir(target.c_str());
  if (d == nullptr) return false;
  bool ours = false, empty = true;
  while (dirent* entry = readdir(d)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    empty = false;
    if (name == kSiteMarker) ours = true;
  }
  closedir(d);
  return ours || empty;
}

// Removes the directory and everything below it; links are removed, never followed.
void removeTree(const std::string& directory) {
  nftw(
      directory.c_str(),
      [](const char* path, const struct stat*, int type, struct FTW*) {
        ::remove(path);  // a link is removed itself, FTW_PHYS never follows one
        (void)type;
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

void removeStaleDirectories(const std::string& directory, const std::string& base) {
  for (const std::string& name : namesLeftByGoneRuns(directory, base)) {
    removeTree(directory + "/" + name);
  }
}

}  // namespace

bool replaceableSite(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISDIR(st.st_mode) && replaceableDirectory(path);
}

int DirectoryReplacement::begin(const std::string& target) {
  abandon();
  if (!replaceableSite(target)) return 5;
  std::string base = target.substr(target.rfind('/') + 1);
  std::string directory = linuxDirectoryOf(target);
  removeStaleDirectories(directory, base);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporaryName(directory, base, attempt);
    if (mkdir(name.c_str(), 0755) == 0) {
      temporary_ = name;
      target_ = target;
      forgetDirectoryCache();
      return 0;
    }
    if (errno != EEXIST) return dosErrorOf(errno);
  }
  return 5;
}

int DirectoryReplacement::install() {
  if (!pending()) return 5;
  // The whole new directory on the disk in one call, whatever the number of its files.
  int fd = ::open(temporary_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dosErrorOf(errno);
  bool synced = syncfs(fd) == 0;
  ::close(fd);
  if (!synced) return 101;
  struct stat st {};
  bool replacing = lstat(target_.c_str(), &st) == 0;
  if (replacing && !replaceableSite(target_)) return 5;
  int renamed = replacing ? exchangeEntries(temporary_, target_)
                          : ::rename(temporary_.c_str(), target_.c_str());
  if (renamed != 0 && replacing && (errno == EINVAL || errno == ENOSYS)) {
    // No exchange on this file system: the old one aside, the new one in, for a moment no
    // site at all rather than half of one.
    std::string aside = temporary_ + "-old";
    if (::rename(target_.c_str(), aside.c_str()) != 0) return dosErrorOf(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      int error = dosErrorOf(errno);
      ::rename(aside.c_str(), target_.c_str());
      return error;
    }
    removeTree(aside);
    renamed = 0;
    replacing = false;
  }
  if (renamed != 0) return dosErrorOf(errno);
  // After an exchange the old directory is at the temporary name.
  if (replacing) removeTree(temporary_);
  temporary_.clear();
  forgetDirectoryCache();
  fd = ::open(linuxDirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    ::close(fd);
  }
  return 0;
}

void DirectoryReplacement::abandon() {
  if (temporary_.empty()) return;
  removeTree(temporary_);
  temporary_.clear();
  forgetDirectoryCache();
}

}  // namespace platform
