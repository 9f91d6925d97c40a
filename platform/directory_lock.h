// A lock on a directory that runs writing files into it take in turn, so that two runs
// never leave one's list beside the other's copy.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock() { release(); }
  DirectoryLock(DirectoryLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  enum class Outcome { held, busy, unavailable };
  /// Takes the lock on the Linux directory if no other process holds it. unavailable: the
  /// directory cannot be opened (creating a file there fails later with its own reason).
  Outcome tryLock(const std::string& linuxDirectory);
  void release();

 private:
  int fd_ = -1;
};

/// The directory's device and inode, for telling two names of one directory apart; false
/// when it is not there.
bool directoryIdentity(const std::string& linuxDirectory, std::uint64_t& device,
                       std::uint64_t& inode);

}  // namespace platform
