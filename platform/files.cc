#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/fault_injection.h"
#include "platform/retrying.h"
#include "platform/signal_state.h"
#include "platform/write_loop.h"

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

File::~File() { close(); }

File::File(File&& other) noexcept
    : fd_(other.fd_), owned_(other.owned_), lengthAtOpen_(other.lengthAtOpen_) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    owned_ = other.owned_;
    lengthAtOpen_ = other.lengthAtOpen_;
    other.fd_ = -1;
  }
  return *this;
}

int File::open(std::string_view hostPath, Access access, File& out) {
  // Without blocking: a FIFO would otherwise hold the run in open() until a writer came.
  auto openAt = [&](const std::string& path) {
    return retrying(
        [&] { return ::open(path.c_str(), openFlags(access) | O_NONBLOCK | O_CLOEXEC); });
  };
  // The name as written first: only when it is not there is the directory asked for the
  // entry it stands for with letters folded.
  HostPath direct = resolveAsGiven(hostPath);
  if (direct.error != 0) return direct.error;
  if (direct.path.empty()) return 2;
  int fd = openAt(direct.path);
  if (fd < 0 && errno == ENOENT) {
    HostPath resolved = resolveHostPath(hostPath);
    if (resolved.error != 0) return resolved.error;
    if (!resolved.exists) return 2;
    fd = openAt(resolved.path);
  }
  if (fd < 0) return dosErrorOf(errno);
  if (faultHere(FileOperation::open)) {
    ::close(fd);
    return 5;
  }
  struct stat st {};
  // Only a regular file is a file of the board's: a directory, FIFO or device is refused
  // as DOS refused a directory.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 5;
  }
  // O_NONBLOCK stays: it changes nothing for a regular file's reads, writes or locks.
  out = File(fd, true);
  out.lengthAtOpen_ = static_cast<std::int64_t>(st.st_size);
  return 0;
}

int File::create(std::string_view hostPath, File& out, unsigned mode) {
  HostPath resolved = resolveHostPath(hostPath);
  if (resolved.error != 0) return resolved.error;
  if (faultHere(FileOperation::open)) return 5;
  // A stale file or link at the name is removed first (a link, never its target) and the
  // file is created anew, exclusively: no planted link or second writer is ever written
  // through. A directory, FIFO or device is nothing of ours to remove: refused.
  struct stat st {};
  if (lstat(resolved.path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return 5;
    if (::unlink(resolved.path.c_str()) != 0 && errno != ENOENT) return dosErrorOf(errno);
  }
  int fd = retrying([&] {
    return ::open(resolved.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  static_cast<mode_t>(mode));
  });
  if (fd < 0) return dosErrorOf(errno);
  forgetDirectoryCache();
  out = File(fd, true);
  return 0;
}

File File::standardOutput() { return File(STDOUT_FILENO, false); }

long File::readAt(std::int64_t offset, void* buffer, std::size_t count, std::int64_t knownEnd) {
  if (faultHere(FileOperation::read)) return -1;
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = retrying([&] {
      return ::pread(fd_, bytes + done, count - done,
                     static_cast<off_t>(offset) + static_cast<off_t>(done));
    });
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    if (done < count && knownEnd >= 0 && offset + static_cast<std::int64_t>(done) >= knownEnd) {
      break;
    }
  }
  return static_cast<long>(done);
}

std::size_t File::writeAt(std::int64_t offset, const void* buffer, std::size_t count) {
  if (faultHere(FileOperation::write)) return 0;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  return writeEveryByte(count, [&](std::size_t done) {
    checkBreak();
    return retrying([&] {
      return ::pwrite(fd_, bytes + done, count - done,
                      static_cast<off_t>(offset) + static_cast<off_t>(done));
    });
  });
}

std::size_t File::write(const void* buffer, std::size_t count) {
  if (faultHere(FileOperation::write)) return 0;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  return writeEveryByte(count, [&](std::size_t done) {
    // A signal that comes after part of the data went out ends the call short rather
    // than with EINTR: Ctrl-C must be looked at here too.
    checkBreak();
    return retrying([&] { return ::write(fd_, bytes + done, count - done); });
  });
}

std::size_t File::writeUnlessInterrupted(const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  return writeEveryByte(count,
                        [&](std::size_t done) { return ::write(fd_, bytes + done, count - done); });
}

std::int64_t File::length() {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool File::sync() { return !faultHere(FileOperation::sync) && fsync(fd_) == 0; }

void copyPermissions(int fd, const struct stat& from) {
  // Failures leave the new file as it was created: still the board's to read and write
  // where the umask allows.
  int owned = fchown(fd, from.st_uid, from.st_gid);
  int moded = fchmod(fd, from.st_mode & 07777);
  (void)owned;
  (void)moded;
}

bool File::tryLockExclusive() {
  return retrying([&] { return flock(fd_, LOCK_EX | LOCK_NB); }) == 0;
}

namespace {

FileStamp stampFrom(const struct stat& st) {
  FileStamp stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace

FileStamp File::stamp() const {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return FileStamp{};
  return stampFrom(st);
}

bool File::close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  fd_ = -1;
  if (!owned_) return true;
  return ::close(fd) == 0;
}

FileStamp stampOf(std::string_view hostPath) {
  HostPath resolved = resolveHostPath(hostPath);
  struct stat st {};
  if (resolved.error != 0 || stat(resolved.path.c_str(), &st) != 0) return FileStamp{};
  return stampFrom(st);
}

std::optional<PathIdentity> identityOf(std::string_view hostPath, DirectoryIdentities& known) {
  // The name as written first; resolved whole, letters folded, only when it is not there.
  HostPath resolved = resolveAsGiven(hostPath);
  if (resolved.error != 0) return std::nullopt;
  struct stat st {};
  bool exists = !resolved.path.empty() && stat(resolved.path.c_str(), &st) == 0;
  if (!exists) {
    resolved = resolveHostPath(hostPath);
    if (resolved.error != 0) return std::nullopt;
    exists = resolved.exists && stat(resolved.path.c_str(), &st) == 0;
  }
  PathIdentity identity;
  if (exists) {
    identity.exists = true;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
  }
  std::string directory = linuxDirectoryOf(resolved.path);
  auto found = known.find(directory);
  if (found == known.end()) {
    if (stat(directory.c_str(), &st) != 0) return std::nullopt;
    found = known.emplace(directory, std::pair<std::uint64_t, std::uint64_t>(st.st_dev, st.st_ino))
                .first;
  }
  identity.directoryDevice = found->second.first;
  identity.directoryInode = found->second.second;
  identity.name = resolved.path.substr(resolved.path.rfind('/') + 1);
  return identity;
}

bool isStreamTarget(std::string_view hostPath) {
  HostPath resolved = resolveHostPath(hostPath);
  struct stat st {};
  return resolved.error == 0 && stat(resolved.path.c_str(), &st) == 0 &&
         (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

bool isRegularFile(const std::string& linuxPath) {
  struct stat st {};
  return stat(linuxPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool writableFile(std::string_view hostPath) {
  HostPath resolved = resolveHostPath(hostPath);
  struct stat st {};
  if (resolved.error != 0 || stat(resolved.path.c_str(), &st) != 0) return false;
  return (st.st_mode & 0222) != 0 && access(resolved.path.c_str(), W_OK) == 0;
}

bool writeAllTo(int fd, std::string_view bytes) {
  std::size_t written = writeEveryByte(bytes.size(), [&](std::size_t done) {
    ssize_t put;
    do put = ::write(fd, bytes.data() + done, bytes.size() - done);
    while (put < 0 && errno == EINTR);
    return put;
  });
  return written == bytes.size();
}

int deleteFile(std::string_view hostPath) {
  HostPath resolved = resolveHostPath(hostPath);
  if (resolved.error != 0) return resolved.error;
  if (!resolved.exists) return 2;
  if (::unlink(resolved.path.c_str()) != 0) return dosErrorOf(errno);
  forgetDirectoryCache();
  return 0;
}

}  // namespace platform
