#include "platform/disk_files.h"

#include <fcntl.h>
#include <ftw.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/retrying.h"
#include "platform/signal_state.h"

namespace platform {
namespace {

int openFlags(Access access) {
  switch (access) {
    case Access::read:
      return O_RDONLY;
    case Access::write:
      return O_WRONLY;
    case Access::readWrite:
      return O_RDWR;
  }
  return O_RDONLY;
}

}  // namespace

int DiskFiles::open(std::string_view hostPath, Access access, File& out) {
  // Without blocking: a FIFO would otherwise hold the run in open() until a writer came.
  auto openAt = [&](const std::string& path) {
    return retrying(
        [&] { return ::open(path.c_str(), openFlags(access) | O_NONBLOCK | O_CLOEXEC); });
  };
  // The name as written first: only when it is not there is the directory asked for the
  // entry it stands for with letters folded.
  HostPath direct = paths_.resolveAsGiven(hostPath);
  if (direct.error != 0) return direct.error;
  if (direct.path.empty()) return 2;
  int fd = openAt(direct.path);
  if (fd < 0 && errno == ENOENT) {
    HostPath resolved = paths_.resolve(hostPath);
    if (resolved.error != 0) return resolved.error;
    if (!resolved.exists) return 2;
    fd = openAt(resolved.path);
  }
  if (fd < 0) return dosErrorOf(errno);
  struct stat st {};
  // Only a regular file is a file of the board's: a directory, FIFO or device is refused
  // as DOS refused a directory.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 5;
  }
  // O_NONBLOCK stays: it changes nothing for a regular file's reads, writes or locks.
  out = File::adopt(fd, stampFrom(st));
  return 0;
}

int DiskFiles::create(std::string_view hostPath, File& out, unsigned mode) {
  HostPath resolved = paths_.resolve(hostPath);
  if (resolved.error != 0) return resolved.error;
  // A stale file or link at the name is removed first (a link, never its target) and the
  // file is created anew, exclusively: no planted link or second writer is ever written
  // through. A directory, FIFO or device is nothing of ours to remove: refused.
  struct stat st {};
  if (lstat(resolved.path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return 5;
    // What the unlink changes, createNew forgets.
    if (::unlink(resolved.path.c_str()) != 0 && errno != ENOENT) return dosErrorOf(errno);
  }
  int error = createNew(resolved.path, out, mode);
  return error == kNameTaken ? 5 : error;
}

int DiskFiles::createNew(const std::string& linuxPath, File& out, unsigned mode) {
  paths_.forget();
  int fd = retrying([&] {
    return ::open(linuxPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  static_cast<mode_t>(mode));
  });
  if (fd < 0) return errno == EEXIST ? kNameTaken : dosErrorOf(errno);
  out = File::adopt(fd);
  return 0;
}

int DiskFiles::openStream(std::string_view hostPath, File& out) {
  HostPath resolved = paths_.resolve(hostPath);
  if (resolved.error != 0) return resolved.error;
  // Opened as it is: neither created nor cut, and no terminal of it made ours.
  int fd = ::open(resolved.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return dosErrorOf(errno);
  out = File::adopt(fd);
  return 0;
}

FileStamp DiskFiles::stampOf(std::string_view hostPath) {
  HostPath resolved = paths_.resolve(hostPath);
  struct stat st {};
  if (resolved.error != 0 || stat(resolved.path.c_str(), &st) != 0) return FileStamp{};
  return stampFrom(st);
}

namespace {

// The identity of the place a Linux path names (its directory's, and its name), the file
// itself not looked at; none when the directory is not there.
std::optional<PathIdentity> placeAt(const std::string& linuxPath, DirectoryIdentities& known) {
  std::string directory = linuxDirectoryOf(linuxPath);
  auto found = known.find(directory);
  if (found == known.end()) {
    struct stat st {};
    if (stat(directory.c_str(), &st) != 0) return std::nullopt;
    found = known.emplace(directory, std::pair<std::uint64_t, std::uint64_t>(st.st_dev, st.st_ino))
                .first;
  }
  PathIdentity identity;
  identity.directoryDevice = found->second.first;
  identity.directoryInode = found->second.second;
  identity.name = linuxPath.substr(linuxPath.rfind('/') + 1);
  return identity;
}

}  // namespace

std::optional<PathIdentity> DiskFiles::identityOf(std::string_view hostPath,
                                                  DirectoryIdentities& known) {
  // The name as written first; resolved whole, letters folded, only when it is not there.
  HostPath resolved = paths_.resolveAsGiven(hostPath);
  if (resolved.error != 0) return std::nullopt;
  struct stat st {};
  bool exists = !resolved.path.empty() && stat(resolved.path.c_str(), &st) == 0;
  if (!exists) {
    resolved = paths_.resolve(hostPath);
    if (resolved.error != 0) return std::nullopt;
    exists = resolved.exists && stat(resolved.path.c_str(), &st) == 0;
  }
  std::optional<PathIdentity> identity = placeAt(resolved.path, known);
  if (identity && exists) {
    identity->exists = true;
    identity->device = static_cast<std::uint64_t>(st.st_dev);
    identity->inode = static_cast<std::uint64_t>(st.st_ino);
  }
  return identity;
}

std::optional<PathIdentity> DiskFiles::placeOf(std::string_view hostPath,
                                               DirectoryIdentities& known) {
  HostPath resolved = paths_.resolveAsGiven(hostPath);
  if (resolved.error != 0 || resolved.path.empty()) return std::nullopt;
  return placeAt(resolved.path, known);
}

bool DiskFiles::isStreamTarget(std::string_view hostPath) {
  HostPath resolved = paths_.resolve(hostPath);
  struct stat st {};
  return resolved.error == 0 && stat(resolved.path.c_str(), &st) == 0 &&
         (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

bool DiskFiles::writable(std::string_view hostPath) {
  HostPath resolved = paths_.resolve(hostPath);
  struct stat st {};
  if (resolved.error != 0 || stat(resolved.path.c_str(), &st) != 0) return false;
  return (st.st_mode & 0222) != 0 && access(resolved.path.c_str(), W_OK) == 0;
}

int DiskFiles::remove(std::string_view hostPath) {
  HostPath resolved = paths_.resolve(hostPath);
  if (resolved.error != 0) return resolved.error;
  if (!resolved.exists) return 2;
  return removeLinux(resolved.path);
}

int DiskFiles::rename(const std::string& from, const std::string& to) {
  paths_.forget();
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : dosErrorOf(errno);
}

int DiskFiles::exchange(const std::string& one, const std::string& other) {
  paths_.forget();
  if (syscall(SYS_renameat2, AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) ==
      0) {
    return 0;
  }
  return errno == EINVAL || errno == ENOSYS ? kCannotExchange : dosErrorOf(errno);
}

int DiskFiles::removeLinux(const std::string& linuxPath) {
  paths_.forget();
  return ::unlink(linuxPath.c_str()) == 0 ? 0 : dosErrorOf(errno);
}

int DiskFiles::makeDirectory(const std::string& linuxPath) {
  paths_.forget();
  if (mkdir(linuxPath.c_str(), 0755) == 0) return 0;
  return errno == EEXIST ? kNameTaken : dosErrorOf(errno);
}

void DiskFiles::removeTree(const std::string& linuxPath) {
  paths_.forget();
  nftw(
      linuxPath.c_str(),
      [](const char* path, const struct stat*, int, struct FTW*) {
        ::remove(path);  // a link is removed itself: FTW_PHYS never follows one
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

int DiskFiles::syncFileSystem(const std::string& linuxDirectory) {
  int fd = ::open(linuxDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dosErrorOf(errno);
  bool synced = syncfs(fd) == 0;
  ::close(fd);
  return synced ? 0 : 101;
}

int DiskFiles::syncDirectory(const std::string& linuxDirectory) {
  int fd = ::open(linuxDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dosErrorOf(errno);
  int error = fsync(fd) == 0 || errno == EINVAL ? 0 : dosErrorOf(errno);
  ::close(fd);
  return error;
}

ChildResult DiskFiles::runChild(std::string_view program, std::string_view tail,
                                const ChildOutput& output) {
  ChildResult result;
  HostPath resolved = program.empty() ? HostPath{"", 2, false} : paths_.resolve(program);
  if (resolved.error != 0) {
    result.startError = resolved.error;
  } else {
    result = runProgram(resolved.path, tail, output);
  }
  // The child may have made, changed or removed files anywhere.
  paths_.forget();
  return result;
}

void DiskFiles::sleepFor(int milliseconds) { waitForSignalOr(-1, milliseconds); }

}  // namespace platform
