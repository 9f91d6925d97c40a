#include "platform/directory_replacement.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/host_files.h"
#include "platform/replacement.h"

namespace platform {
namespace {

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

void removeStaleDirectories(HostFiles& files, const std::string& directory,
                            const std::string& base) {
  for (const std::string& name : namesLeftByGoneRuns(directory, base)) {
    files.removeTree(directory + "/" + name);
  }
}

}  // namespace

bool replaceableSite(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISDIR(st.st_mode) && replaceableDirectory(path);
}

int DirectoryReplacement::begin(HostFiles& files, const std::string& target) {
  abandon();
  if (!replaceableSite(target)) return 5;
  std::string base = target.substr(target.rfind('/') + 1);
  std::string directory = linuxDirectoryOf(target);
  removeStaleDirectories(files, directory, base);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporaryName(directory, base, attempt);
    int error = files.makeDirectory(name);
    if (error == kNameTaken) continue;
    if (error != 0) return error;
    // Open before anything is written into it: its sync then tells of every file of it that
    // failed to reach the disk, each closed unsynced, even where another program's sync of
    // the file system saw the failure first.
    if (int opened = files.openDirectory(name, watch_); opened != 0) {
      files.removeTree(name);
      return opened;
    }
    // Without it every file is written anew.
    if (files.openDirectory(target, previous_) != 0) previous_.close();
    files_ = &files;
    temporary_ = name;
    target_ = target;
    return 0;
  }
  return 5;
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
  if (replacing && !replaceableSite(target_)) return 5;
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
    files_->removeTree(aside);
    error = 0;
    replacing = false;
  }
  if (error != 0) return error;
  // After an exchange the old directory is at the temporary name.
  if (replacing) files_->removeTree(temporary_);
  temporary_.clear();
  watch_.close();
  previous_.close();
  files_->syncDirectory(linuxDirectoryOf(target_));
  return 0;
}

void DirectoryReplacement::abandon() {
  if (temporary_.empty()) return;
  watch_.close();
  previous_.close();
  files_->removeTree(temporary_);
  temporary_.clear();
}

}  // namespace platform
