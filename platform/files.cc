/*
 * Keeps a Linux descriptor in a move-only owner and does positioned reads, writes, syncs, leases
 * and locks on it. Reads and writes carry on after a short transfer, so a short count means the
 * end of the file or a failure, with the cause of a failure left in errno. An injected fault is
 * asked for before the system call and fails the same way. Writing can be sent towards the disk
 * early with startWriteback(), which tells the flushes behind it, but sync() is what reports
 * whether the data got there.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/flush_behind.h"
#include "platform/retrying.h"
#include "platform/signal_state.h"
#include "platform/write_loop.h"

namespace platform {
File::~File() { close(); }

File::File(File&& other) noexcept
    : fd_(other.fd_),
      owned_(other.owned_),
      atOpen_(other.atOpen_),
      faults_(other.faults_),
      flushes_(other.flushes_) {
  // The source gives up the descriptor, or both destructors would close the same number, which may
  // by then belong to another file.
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  // Moving a file onto itself must not reach close(), which would lose the descriptor.
  if (this != &other) {
    close();
    fd_ = other.fd_;
    owned_ = other.owned_;
    atOpen_ = other.atOpen_;
    faults_ = other.faults_;
    flushes_ = other.flushes_;
    other.fd_ = -1;
  }
  return *this;
}

File File::adopt(int fd, const FileStamp& atOpen) {
  File file(fd, true);
  file.atOpen_ = atOpen;
  return file;
}

bool File::failsNow(FileOperation operation) const {
  int error = faults_ != nullptr ? faults_->failure(operation) : 0;
  // Callers then find the reason in errno, as after a real failure.
  if (error != 0) errno = error;
  return error != 0;
}

File File::standardOutput() { return File(STDOUT_FILENO, false); }

long File::readAt(std::int64_t offset, void* buffer, std::size_t count, std::int64_t knownEnd) {
  if (failsNow(FileOperation::read)) return -1;
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = retrying([&] {
      return ::pread(fd_, bytes + done, count - done,
                     static_cast<off_t>(offset) + static_cast<off_t>(done));
    });
    // A failure after some bytes arrived still gives -1: the buffer may be partly overwritten and
    // the count is lost.
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    // With offset 0, count 4096 and knownEnd 1000, a first read of 1000 bytes ends the loop here,
    // saving the pread that would return 0.
    if (done < count && knownEnd >= 0 && offset + static_cast<std::int64_t>(done) >= knownEnd) {
      break;
    }
  }
  return static_cast<long>(done);
}

std::size_t File::writeAt(std::int64_t offset, const void* buffer, std::size_t count) {
  if (failsNow(FileOperation::write)) return 0;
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
  if (failsNow(FileOperation::write)) return 0;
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

void File::startWriteback(std::int64_t offset, std::size_t count) {
  // Refused for a pipe or a terminal, which have no disk behind them.
  if (sync_file_range(fd_, static_cast<off64_t>(offset), static_cast<off64_t>(count),
                      SYNC_FILE_RANGE_WRITE) == 0 &&
      flushes_ != nullptr) {
    flushes_->sent(fd_, count);
  }
}

File::Writers File::otherWriters() {
  // A read lease is granted only while nothing else holds the file open for writing, and is
  // let go at once: an open for writing meanwhile would have to wait for it.
  if (fcntl(fd_, F_SETLEASE, F_RDLCK) == 0) {
    fcntl(fd_, F_SETLEASE, F_UNLCK);
    return Writers::none;
  }
  // EAGAIN means a conflicting open. A descriptor itself open for writing conflicts too, hence the
  // need for one opened for reading only.
  return errno == EAGAIN ? Writers::some : Writers::unknown;
}

bool File::sync() { return !failsNow(FileOperation::sync) && fsync(fd_) == 0; }

void copyPermissions(int fd, const struct stat& from) {
  // Failures leave the new file as it was created: still the board's to read and write
  // where the umask allows.
  int owned = fchown(fd, from.st_uid, from.st_gid);
  // The mode comes after the owner, because a change of owner can clear the set-user-ID and
  // set-group-ID bits.
  int moded = fchmod(fd, from.st_mode & 07777);
  (void)owned;
  (void)moded;
}

bool File::tryLockExclusive() {
  // The lock belongs to the open file description, so a second open of the file in this same
  // process is refused too.
  return retrying([&] { return flock(fd_, LOCK_EX | LOCK_NB); }) == 0;
}

FileStamp stampFrom(const struct stat& st) {
  FileStamp stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
  stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

FileStamp File::stamp() const {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return FileStamp{};
  return stampFrom(st);
}

bool File::close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  // Cleared before closing, so a second close() or the destructor does nothing, even when ::close
  // reports a failure.
  fd_ = -1;
  if (!owned_) return true;
  return ::close(fd) == 0;
}

bool isRegularFile(const std::string& linuxPath) {
  struct stat st {};
  return stat(linuxPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool writeAllTo(int fd, std::string_view bytes) {
  std::size_t written = writeEveryByte(bytes.size(), [&](std::size_t done) {
    ssize_t put;
    // Repeats on EINTR right here, without checkBreak(), so that Ctrl-C cannot cut the text short.
    do put = ::write(fd, bytes.data() + done, bytes.size() - done);
    while (put < 0 && errno == EINTR);
    return put;
  });
  return written == bytes.size();
}

}  // namespace platform
