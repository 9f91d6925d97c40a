/*
 * Writes a file's successor under another name and renames it over the target once it is synced
 * and closed. begin() or beginAt() creates the file and records both paths, the caller writes it,
 * then finish() and install(), or commit() for both, put it in place. A non-empty temporary_ marks
 * work in progress, and finished_ lets install() refuse a file that finish() has not passed. A
 * failure in finish() or in the rename goes through abandon(), which removes the new file and
 * clears that state.
 */
#include "platform/replacement.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/host_files.h"

namespace platform {

namespace {

// A file of that form stands whole for nothing: a killed run's work.
void removeStaleTemporaries(HostFiles& files, const std::string& directory,
                            const std::string& base) {
  for (const std::string& name : namesLeftByGoneRuns(directory, base)) {
    files.removeLinux(directory + "/" + name);
  }
}

// The process that made a temporary, from the part of its name after ".base.vorn-":
// "PID-N", or "PID-N-old" for a site put aside; 0 for a name of no such form.
long runOfTemporary(std::string_view rest) {
  // "412-0" and "412-0-old" both give 412, while "412" and "412-x" give 0. An empty part fails
  // too, so strtol() sees digits only.
  auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return 0;
  std::string_view attempt = rest.substr(dash + 1);
  if (attempt.ends_with("-old")) attempt.remove_suffix(4);
  if (!digits(rest.substr(0, dash)) || !digits(attempt)) return 0;
  return std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10);
}

}  // namespace

int followOwnLink(std::string& linuxPath) {
  struct stat st {};
  if (lstat(linuxPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
  // Someone else's link would lead this run's write wherever they chose, whoever owns the
  // directory it lies in.
  if (st.st_uid != geteuid()) return 5;
  // realpath() resolves every link on the way and allocates its result, hence the free(). A
  // dangling link fails here and leaves linuxPath unchanged.
  char* real = realpath(linuxPath.c_str(), nullptr);
  if (real == nullptr) return dosErrorOf(errno);
  linuxPath = real;
  std::free(real);
  return 0;
}

std::string temporaryName(const std::string& directory, const std::string& base, int attempt) {
  return directory + "/." + base + ".vorn-" + std::to_string(getpid()) + "-" +
         std::to_string(attempt);
}

std::vector<std::string> namesLeftByGoneRuns(const std::string& directory,
                                             const std::string& base) {
  std::vector<std::string> left;
  DIR* d = opendir(directory.c_str());
  if (d == nullptr) return left;
  std::string prefix = "." + base + ".vorn-";
  while (dirent* entry = readdir(d)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    long pid = runOfTemporary(name.substr(prefix.size()));
    // 0 must not reach kill(), which would take it for the whole process group. This run's own
    // files may still be in use.
    if (pid <= 0 || pid == getpid()) continue;
    // Signal 0 sends nothing and only tests for the process. Just ESRCH proves it gone: EPERM, for
    // one, means it lives under another user.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    left.emplace_back(name);
  }
  closedir(d);
  return left;
}

int Replacement::begin(HostFiles& files, std::string_view hostPath, File& out, unsigned mode) {
  abandon();
  HostPath resolved = files.resolve(hostPath);
  if (resolved.error != 0) return resolved.error;
  std::string target = resolved.path;
  struct stat old {};
  bool replacing = lstat(target.c_str(), &old) == 0;
  if (replacing) {
    if (int error = followOwnLink(target); error != 0) return error;
    // lstat() may have described the link itself; the type check and the copied permissions need
    // the file it leads to.
    if (stat(target.c_str(), &old) != 0) return dosErrorOf(errno);
    if (!S_ISREG(old.st_mode)) return 5;
  }
  std::string base = target.substr(target.rfind('/') + 1);
  // Taken after the link is followed, so the new file lies in the directory of the real target and
  // the rename stays within it.
  std::string directory = linuxDirectoryOf(target);
  removeStaleTemporaries(files, directory, base);
  // A fresh name each time, created exclusively: nothing planted at it is ever followed.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporaryName(directory, base, attempt);
    int error = files.createNew(name, out, mode);
    if (error == kNameTaken) continue;
    if (error != 0) return error;
    if (replacing) copyPermissions(out.descriptor(), old);
    // Recorded only on success: after an error nothing is pending, and abandon() has nothing to
    // remove.
    files_ = &files;
    temporary_ = name;
    target_ = target;
    return 0;
  }
  return 5;
}

int Replacement::beginAt(HostFiles& files, std::string_view newHostPath, std::string_view hostPath,
                         File& out, unsigned mode) {
  abandon();
  HostPath target = files.resolve(hostPath);
  if (target.error != 0) return target.error;
  if (int error = files.create(newHostPath, out, mode); error != 0) return error;
  struct stat old {};
  // stat() follows a link for the permissions, while target_ keeps the link's own name for the
  // rename.
  if (stat(target.path.c_str(), &old) == 0) copyPermissions(out.descriptor(), old);
  files_ = &files;
  temporary_ = files.resolve(newHostPath).path;
  target_ = target.path;
  return 0;
}

int Replacement::commit(File& file) {
  if (int error = finish(file); error != 0) return error;
  return install();
}

int Replacement::finish(File& file) {
  if (!pending()) return 5;
  bool whole = file.sync();
  // close() stands first so that it runs even when the sync failed.
  whole = file.close() && whole;
  if (!whole) {
    abandon();
    return 101;
  }
  finished_ = true;
  return 0;
}

int Replacement::install() {
  if (!pending() || !finished_) return 5;
  if (int error = files_->rename(temporary_, target_); error != 0) {
    abandon();
    return error;
  }
  // The temporary name is gone after the rename, so it is cleared before the directory sync. An
  // error from that sync is returned with the new file already in place.
  temporary_.clear();
  finished_ = false;
  return files_->syncDirectory(linuxDirectoryOf(target_));
}

void Replacement::abandon() {
  // With nothing pending files_ may still be null, so this test comes before its use and makes
  // repeated calls harmless.
  if (temporary_.empty()) return;
  files_->removeLinux(temporary_);
  temporary_.clear();
  finished_ = false;
}

}  // namespace platform
