#include "platform/disk_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/retrying.h"
#include "platform/signal_state.h"
#include "platform/tree_walk.h"
#include "platform/worker_thread.h"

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
    case Access::append:
      return O_WRONLY | O_APPEND;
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
  HostPath direct = paths()->resolveAsGiven(hostPath);
  if (direct.error != 0) return direct.error;
  if (direct.path.empty()) return 2;
  int fd = openAt(direct.path);
  if (fd < 0 && errno == ENOENT) {
    HostPath resolved = paths()->resolve(hostPath);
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
  HostPath resolved = paths()->resolve(hostPath);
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
  paths()->forget();
  int fd = retrying([&] {
    return ::open(linuxPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  static_cast<mode_t>(mode));
  });
  if (fd < 0) return errno == EEXIST ? kNameTaken : dosErrorOf(errno);
  out = File::adopt(fd);
  out.flushBehindWith(&flushes_);
  return 0;
}

int DiskFiles::openStream(std::string_view hostPath, File& out) {
  HostPath resolved = paths()->resolve(hostPath);
  if (resolved.error != 0) return resolved.error;
  // Opened as it is: neither created nor cut, and no terminal of it made ours.
  int fd = ::open(resolved.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return dosErrorOf(errno);
  out = File::adopt(fd);
  return 0;
}

FileStamp DiskFiles::stampOf(std::string_view hostPath) {
  HostPath resolved = paths()->resolve(hostPath);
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
    std::uint64_t device = 0, inode = 0;
    if (!directoryIdentity(directory, device, inode)) return std::nullopt;
    found = known.emplace(directory, std::pair(device, inode)).first;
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
  HostPath resolved = paths()->resolveAsGiven(hostPath);
  if (resolved.error != 0) return std::nullopt;
  struct stat st {};
  bool exists = !resolved.path.empty() && stat(resolved.path.c_str(), &st) == 0;
  if (!exists) {
    resolved = paths()->resolve(hostPath);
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
  HostPath resolved = paths()->resolveAsGiven(hostPath);
  if (resolved.error != 0 || resolved.path.empty()) return std::nullopt;
  return placeAt(resolved.path, known);
}

bool DiskFiles::isStreamTarget(std::string_view hostPath) {
  HostPath resolved = paths()->resolve(hostPath);
  struct stat st {};
  return resolved.error == 0 && stat(resolved.path.c_str(), &st) == 0 &&
         (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

bool DiskFiles::writable(std::string_view hostPath) {
  HostPath resolved = paths()->resolve(hostPath);
  struct stat st {};
  if (resolved.error != 0 || stat(resolved.path.c_str(), &st) != 0) return false;
  return (st.st_mode & 0222) != 0 && access(resolved.path.c_str(), W_OK) == 0;
}

int DiskFiles::remove(std::string_view hostPath) {
  HostPath resolved = paths()->resolve(hostPath);
  if (resolved.error != 0) return resolved.error;
  if (!resolved.exists) return 2;
  return removeLinux(resolved.path);
}

int DiskFiles::rename(const std::string& from, const std::string& to) {
  paths()->forget();
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : dosErrorOf(errno);
}

int DiskFiles::exchange(const std::string& one, const std::string& other) {
  paths()->forget();
  if (syscall(SYS_renameat2, AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) ==
      0) {
    return 0;
  }
  return errno == EINVAL || errno == ENOSYS ? kCannotExchange : dosErrorOf(errno);
}

int DiskFiles::removeLinux(const std::string& linuxPath) {
  paths()->forget();
  return ::unlink(linuxPath.c_str()) == 0 ? 0 : dosErrorOf(errno);
}

int DiskFiles::makeDirectory(const std::string& linuxPath, unsigned mode) {
  paths()->forget();
  if (mkdir(linuxPath.c_str(), static_cast<mode_t>(mode)) == 0) return 0;
  return errno == EEXIST ? kNameTaken : dosErrorOf(errno);
}

void DiskFiles::removeTree(const std::string& linuxPath) {
  paths()->forget();
  std::vector<std::string> files, directories;
  // A link is removed itself, never followed. Directories come after what they hold.
  walkTree(linuxPath, [&](const std::string& path, const struct stat& st) {
    (S_ISDIR(st.st_mode) ? directories : files).push_back(path);
    return true;
  });
  struct stat root {};
  if (lstat(linuxPath.c_str(), &root) != 0) return;
  (S_ISDIR(root.st_mode) ? directories : files).push_back(linuxPath);
  // Freeing a large file's blocks waits on the disk (for a discard, where the file system
  // sends them), and the disk takes several such waits at once: the files of a site go on
  // a few threads.
  constexpr std::size_t kThreads = 4, kFilesForThreads = 64;
  auto removeEvery = [&files](std::size_t first, std::size_t step) {
    for (std::size_t i = first; i < files.size(); i += step) ::remove(files[i].c_str());
  };
  if (files.size() < kFilesForThreads) {
    removeEvery(0, 1);
  } else {
    // Also called as a run unwinds: the wait for the threads must not end in a break.
    BreakChecksMasked whole;
    std::vector<WorkerThread> workers(kThreads);
    for (std::size_t t = 0; t < kThreads; ++t)
      workers[t].post([&, t] { removeEvery(t, kThreads); });
    for (WorkerThread& worker : workers) worker.finish();
  }
  for (const std::string& directory : directories) ::rmdir(directory.c_str());
}

int DiskFiles::openDirectory(const std::string& linuxPath, File& out) {
  int fd = ::open(linuxPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return dosErrorOf(errno);
  out = File::adopt(fd);
  return 0;
}

namespace {

// The file holds exactly these bytes.
bool holds(File& file, std::string_view bytes) {
  constexpr std::size_t kPiece = 65536;
  std::unique_ptr<char[]> buffer(new char[kPiece]);
  for (std::size_t done = 0; done < bytes.size();) {
    std::size_t want = std::min(kPiece, bytes.size() - done);
    if (file.readAt(static_cast<std::int64_t>(done), buffer.get(), want) !=
            static_cast<long>(want) ||
        std::memcmp(buffer.get(), bytes.data() + done, want) != 0) {
      return false;
    }
    done += want;
  }
  char more;
  return file.readAt(static_cast<std::int64_t>(bytes.size()), &more, 1) == 0;
}

}  // namespace

bool DiskFiles::linkIfHolding(File& from, File& to, const std::string& relative,
                              std::string_view bytes) {
  paths()->forget();
  // Below the directory and through no link, whatever the other names on the way now lead to.
  open_how how{};
  how.flags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  int fd = static_cast<int>(retrying(
      [&] { return syscall(SYS_openat2, from.descriptor(), relative.c_str(), &how, sizeof how); }));
  if (fd < 0) return false;
  File old = File::adopt(fd);
  struct stat st {};
  // Another owner, or another name of it, could change the new directory's file after the
  // run: only a file of this user's, writable by no one else, is taken.
  // And of the group a file made there would have, which a web server may read it through.
  struct stat into {};
  bool fit = fstat(fd, &st) == 0 && fstat(to.descriptor(), &into) == 0 &&
             st.st_gid == ((into.st_mode & S_ISGID) != 0 ? into.st_gid : getegid()) &&
             S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1 &&
             (st.st_mode & 07022) == 0 && st.st_size == static_cast<off_t>(bytes.size()) &&
             holds(old, bytes);
  if (!fit ||
      linkat(from.descriptor(), relative.c_str(), to.descriptor(), relative.c_str(), 0) != 0) {
    return false;
  }
  // The link went by name: it must be the file just read, or it goes again.
  struct stat linked {};
  if (fstatat(to.descriptor(), relative.c_str(), &linked, AT_SYMLINK_NOFOLLOW) == 0 &&
      linked.st_dev == st.st_dev && linked.st_ino == st.st_ino) {
    return true;
  }
  unlinkat(to.descriptor(), relative.c_str(), 0);
  return false;
}

int DiskFiles::syncFileSystem(File& directory) {
  // The kernel tells each open file of the failures that came after it was opened.
  return syncfs(directory.descriptor()) == 0 ? 0 : 101;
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
  HostPath resolved = program.empty() ? HostPath{"", 2, false} : paths()->resolve(program);
  if (resolved.error != 0) {
    result.startError = resolved.error;
  } else {
    result = runProgram(resolved.path, tail, output);
  }
  // The child may have made, changed or removed files anywhere.
  paths()->forget();
  return result;
}

void DiskFiles::sleepFor(int milliseconds) { waitForSignalOr(-1, milliseconds); }

}  // namespace platform
