// The board's file system as it is on this machine's disk.
#pragma once

#include <mutex>

#include "platform/flush_behind.h"
#include "platform/host_files.h"
#include "platform/path_cache.h"

namespace platform {

// Host paths go through one PathCache behind a mutex, and the work is then done with Linux calls.
// Methods taking a hostPath resolve it first; those taking a linuxPath use it as it stands.
// Operations that change names also make the cache forget, runChild only after the child has
// ended, since its changes come while it runs.
class DiskFiles final : public HostFiles {
 public:
  HostPath resolve(std::string_view hostPath) override { return paths()->resolve(hostPath); }
  PathReport report(std::string_view hostPath) override { return paths()->report(hostPath); }
  bool exists(std::string_view hostPath) override { return paths()->exists(hostPath, true); }
  bool plainExists(std::string_view hostPath) override { return paths()->exists(hostPath, false); }
  // The shared pointer keeps the listing alive once the lock on the cache is released.
  std::shared_ptr<const DirectoryListing> listDirectory(std::string_view hostDirectory) override {
    return paths()->listDirectory(hostDirectory);
  }
  FileStamp stampOf(std::string_view hostPath) override;
  std::optional<PathIdentity> identityOf(std::string_view hostPath,
                                         DirectoryIdentities& known) override;
  std::optional<PathIdentity> placeOf(std::string_view hostPath,
                                      DirectoryIdentities& known) override;
  bool isStreamTarget(std::string_view hostPath) override;
  bool writable(std::string_view hostPath) override;

  int open(std::string_view hostPath, Access access, File& out) override;
  int create(std::string_view hostPath, File& out, unsigned mode) override;
  // A name already there comes back as kNameTaken, so that a caller can try another; create()
  // turns the same result into 5.
  int createNew(const std::string& linuxPath, File& out, unsigned mode) override;
  int openStream(std::string_view hostPath, File& out) override;
  int remove(std::string_view hostPath) override;
  int rename(const std::string& from, const std::string& to) override;
  int exchange(const std::string& one, const std::string& other) override;
  int removeLinux(const std::string& linuxPath) override;
  int makeDirectory(const std::string& linuxPath, unsigned mode) override;
  void removeTree(const std::string& linuxPath) override;
  int openDirectory(const std::string& linuxPath, File& out) override;
  bool linkIfHolding(File& from, File& to, const std::string& relative,
                     std::string_view bytes) override;
  int syncFileSystem(File& directory) override;
  int syncDirectory(const std::string& linuxDirectory) override;

  // The lock lives in out, whose destructor releases it: keep out alive for as long as the
  // directory is written.
  DirectoryLock::Outcome lockDirectory(const std::string& linuxDirectory,
                                       DirectoryLock& out) override {
    return out.tryLock(linuxDirectory);
  }
  bool lockFile(File& file) override { return file.tryLockExclusive(); }

  ChildResult runChild(std::string_view program, std::string_view tail,
                       const ChildOutput& output) override;

  Clock::time_point now() override { return Clock::now(); }
  void sleepFor(int milliseconds) override;

 private:
  // The cache with its lock held while the handle lives: the list's other forms create their
  // files from threads of their own, beside the list's.
  class LockedPaths {
   public:
    LockedPaths(std::mutex& lock, PathCache& paths) : lock_(lock), paths_(paths) {}
    // In paths()->resolve(p) the handle is a temporary, so the mutex is held to the end of the
    // full expression. A second paths() within that expression would lock the same non-recursive
    // mutex again on one thread.
    PathCache* operator->() { return &paths_; }

   private:
    std::lock_guard<std::mutex> lock_;
    PathCache& paths_;
  };
  // Built in place by the braced return, since a lock_guard can be neither copied nor moved.
  LockedPaths paths() { return {pathsLock_, paths_}; }

  // createNew gives its address to the File it hands out, so this object must outlive those files.
  FlushBehind flushes_;  // of the files created here
  std::mutex pathsLock_;
  PathCache paths_;
};

}  // namespace platform
