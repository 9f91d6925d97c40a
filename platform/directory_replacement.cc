#include "platform/directory_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_path.h"
#include "platform/host_files.h"
#include "platform/replacement.h"
#include "platform/tree_walk.h"

namespace platform {
namespace {

// While it is written, nobody else may put anything into the new directory.
constexpr mode_t kWhileWritten = 0700;

// The marker as this program writes it: nobody else could have put it there.
bool isOwnMarker(const std::string& path, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 022) != 0 ||
      st.st_size != static_cast<off_t>(kSiteMarkerText.size())) {
    return false;
  }
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<char, 128> held{};
  ssize_t got = read(fd, held.data(), held.size());
  close(fd);
  return got == static_cast<ssize_t>(kSiteMarkerText.size()) &&
         std::string_view(held.data(), static_cast<std::size_t>(got)) == kSiteMarkerText;
}

// What mkdir(1) would give a directory made beside these: the umask's bits, and the
// parent's set-group-ID bit.
mode_t modeOfNewDirectory(const std::string& parent) {
  mode_t mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
      if (std::sscanf(line, "Umask: %o", &value) == 1) mask = static_cast<mode_t>(value);
    }
    std::fclose(status);
  }
  struct stat st {};
  mode_t setgid = stat(parent.c_str(), &st) == 0 ? (st.st_mode & S_ISGID) : 0;
  return (0777 & ~mask) | setgid;
}

void removeStaleDirectories(HostFiles& files, const std::string& directory,
                            const std::string& base) {
  for (const std::string& name : namesLeftByGoneRuns(directory, base)) {
    files.removeTree(directory + "/" + name);
  }
}

}  // namespace

std::optional<std::string> siteProblem(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return path + ": " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return path + " is no directory";
  bool empty = true, marked = false;
  std::optional<std::string> foreign;
  std::string marker = path + "/" + kSiteMarker;
  walkTree(path, [&](const std::string& entry, const struct stat& entrySt) {
    empty = false;
    // Replacing the directory would remove it: what is not this user's is not theirs to
    // remove.
    if (entrySt.st_uid != geteuid()) {
      foreign = entry + " belongs to user " + std::to_string(entrySt.st_uid);
      return false;
    }
    if (entry == marker) marked = isOwnMarker(entry, entrySt);
    return true;
  });
  if (foreign) return foreign;
  if (!empty && !marked) return path + " holds no " + kSiteMarker + " of this user's";
  return std::nullopt;
}

int DirectoryReplacement::begin(HostFiles& files, const std::string& target) {
  abandon();
  discardPrevious();
  std::string real = target;
  if (int error = followOwnLink(real); error != 0) return error;
  if (siteProblem(real)) return 5;
  std::string base = real.substr(real.rfind('/') + 1);
  std::string directory = linuxDirectoryOf(real);
  removeStaleDirectories(files, directory, base);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporaryName(directory, base, attempt);
    int error = files.makeDirectory(name, kWhileWritten);
    if (error == kNameTaken) continue;
    if (error != 0) return error;
    // Open before anything is written into it: its sync then tells of every file of it that
    // failed to reach the disk, each closed unsynced, even where another program's sync of
    // the file system saw the failure first.
    if (int opened = files.openDirectory(name, watch_); opened != 0) {
      files.removeTree(name);
      return opened;
    }
    files_ = &files;
    temporary_ = name;
    target_ = real;
    if (int kept = takeOwnerAndGroup(directory); kept != 0) {
      abandon();
      return kept;
    }
    // Without it every file is written anew.
    if (files.openDirectory(real, previous_) != 0) previous_.close();
    return 0;
  }
  return 5;
}

// A web server that reads the site through its group, or its owner, reads the new one as
// it read the old.
int DirectoryReplacement::takeOwnerAndGroup(const std::string& parent) {
  struct stat old {};
  if (stat(target_.c_str(), &old) != 0) {
    mode_ = modeOfNewDirectory(parent);
  } else {
    mode_ = old.st_mode & 07777;
    struct stat made {};
    if (fstat(watch_.descriptor(), &made) != 0) return 5;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        fchown(watch_.descriptor(), old.st_uid, old.st_gid) != 0) {
      return 5;
    }
  }
  // The group of what is made in it, from now on.
  return fchmod(watch_.descriptor(), kWhileWritten | (mode_ & S_ISGID)) == 0 ? 0 : 5;
}

bool DirectoryReplacement::keep(const std::string& relative, std::string_view bytes) {
  return pending() && previous_.isOpen() &&
         files_->linkIfHolding(previous_, watch_, relative, bytes);
}

int DirectoryReplacement::install() {
  if (!pending()) return 5;
  // The whole new directory on the disk in one call, whatever the number of its files.
  if (int error = files_->syncFileSystem(watch_); error != 0) return error;
  struct stat st {};
  bool replacing = lstat(target_.c_str(), &st) == 0;
  if (replacing && siteProblem(target_)) return 5;
  if (fchmod(watch_.descriptor(), mode_) != 0) return 5;
  int error =
      replacing ? files_->exchange(temporary_, target_) : files_->rename(temporary_, target_);
  if (error == kCannotExchange) {
    // No exchange on this file system: the old one aside, the new one in, for a moment no
    // site at all rather than half of one.
    std::string aside = temporary_ + "-old";
    if (int moved = files_->rename(target_, aside); moved != 0) return moved;
    if (int placed = files_->rename(temporary_, target_); placed != 0) {
      files_->rename(aside, target_);
      return placed;
    }
    previousPath_ = aside;
  } else if (error != 0) {
    return error;
  } else if (replacing) {
    // After an exchange the old directory is at the temporary name.
    previousPath_ = temporary_;
  }
  temporary_.clear();
  watch_.close();
  previous_.close();
  files_->syncDirectory(linuxDirectoryOf(target_));
  return 0;
}

void DirectoryReplacement::discardPrevious() {
  if (previousPath_.empty()) return;
  files_->removeTree(previousPath_);
  previousPath_.clear();
}

void DirectoryReplacement::abandon() {
  if (temporary_.empty()) return;
  watch_.close();
  previous_.close();
  files_->removeTree(temporary_);
  temporary_.clear();
}

}  // namespace platform
