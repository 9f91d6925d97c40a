/*
 * Holds an flock on a directory through one open descriptor: closing it gives the lock up, and -1
 * means none is held.
 */
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DirectoryLock::Outcome DirectoryLock::tryLock(const std::string& linuxDirectory) {
  // A repeated call gives up the earlier lock even when the new one then fails.
  release();
  int fd = ::open(linuxDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Outcome::unavailable;
  // Locks on the directory itself: nothing is created for them, and what the board's
  // programs lock (its files) is untouched.
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return Outcome::held;
  }
  // Read before close(), which may change errno.
  bool busy = errno == EWOULDBLOCK;
  ::close(fd);
  return busy ? Outcome::busy : Outcome::unavailable;
}

void DirectoryLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

bool directoryIdentity(const std::string& linuxDirectory, std::uint64_t& device,
                       std::uint64_t& inode) {
  struct stat st {};
  // Links are followed, so two paths to one directory give the same pair; on false the outputs
  // stay untouched.
  if (stat(linuxDirectory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  device = static_cast<std::uint64_t>(st.st_dev);
  inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

}  // namespace platform
