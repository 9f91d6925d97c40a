// The board's file system as one object, made in main beside the console and passed down:
// every look at a file by its host path and every change to the disk goes through here (only
// looks at Linux paths the run already holds, which change nothing, go to the system
// directly). It is also what runs a child program (ChildRunner), which may change the disk
// behind it, and the clock of the waits for other programs (WaitClock), which a test's
// stand-in moves with the tries it fails. The real one (DiskFiles)
// keeps what it learns of the disk and forgets it in each of its own operations that may
// change the disk; a test puts in its stead one that fails chosen operations and keeps a
// clock of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "platform/directory_listing.h"
#include "platform/directory_lock.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/wait_clock.h"

namespace platform {

/// DOS's "file exists": a fresh name that createNew or makeDirectory found taken.
inline constexpr int kNameTaken = 80;
/// DOS's "invalid function": a file system that cannot exchange two entries.
inline constexpr int kCannotExchange = 1;

class HostFiles : public ChildRunner, public WaitClock {
 public:
  HostFiles() = default;
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;
  ~HostFiles() override = default;

  // Host paths and what they lead to.
  virtual HostPath resolve(std::string_view hostPath) = 0;
  virtual PathReport report(std::string_view hostPath) = 0;
  /// An existing file or directory; "?" and "*" in the last component act as patterns.
  virtual bool exists(std::string_view hostPath) = 0;
  /// As exists, the last component taken literally.
  virtual bool plainExists(std::string_view hostPath) = 0;
  /// The listing of the directory a host directory text names (up to its last separator),
  /// or null when there is none.
  virtual std::shared_ptr<const DirectoryListing> listDirectory(std::string_view hostDirectory) = 0;
  /// The state of the file the name leads to now; size -1 when there is none.
  virtual FileStamp stampOf(std::string_view hostPath) = 0;
  /// None when not even the directory is there.
  virtual std::optional<PathIdentity> identityOf(std::string_view hostPath,
                                                 DirectoryIdentities& known) = 0;
  /// Where the path lies, the file itself not looked at: its directory's device and inode,
  /// and its last part as written (exists false); none when not even the directory is there.
  virtual std::optional<PathIdentity> placeOf(std::string_view hostPath,
                                              DirectoryIdentities& known) = 0;
  /// The path leads to a character device or a FIFO, which an output is written straight
  /// through to.
  virtual bool isStreamTarget(std::string_view hostPath) = 0;
  /// The sysop let this file be written: this user may, and it has a write permission bit
  /// (the superuser may write anything, but a file made read-only is not to be replaced).
  virtual bool writable(std::string_view hostPath) = 0;

  // Files. Each returns 0 or the DOS error number (2 not found, 3 path not found, 5 access
  // denied, ...).
  /// An existing regular file; a directory, FIFO or device is refused with 5, as DOS refused
  /// a directory.
  virtual int open(std::string_view hostPath, Access access, File& out) = 0;
  /// The file made anew, open for reading and writing: a file or link at the name is
  /// removed first (a link's target is left alone), the new one created exclusively. A
  /// directory, FIFO or device at the name is refused (5).
  virtual int create(std::string_view hostPath, File& out, unsigned mode) = 0;
  /// A fresh Linux name, created exclusively and never through a link; kNameTaken when
  /// something stands there.
  virtual int createNew(const std::string& linuxPath, File& out, unsigned mode) = 0;
  /// A character device or FIFO that the path leads to, for writing straight through.
  virtual int openStream(std::string_view hostPath, File& out) = 0;
  virtual int remove(std::string_view hostPath) = 0;
  // Linux paths this run made or resolved.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  /// The two entries swap places in one step; kCannotExchange where the file system cannot.
  virtual int exchange(const std::string& one, const std::string& other) = 0;
  virtual int removeLinux(const std::string& linuxPath) = 0;
  /// Made with the mode as the umask leaves it (and the parent's set-group-ID group, as
  /// mkdir makes it); kNameTaken when something stands there.
  virtual int makeDirectory(const std::string& linuxPath, unsigned mode) = 0;
  /// The directory and everything below it; links are removed, never followed.
  virtual void removeTree(const std::string& linuxPath) = 0;
  /// The directory at the Linux path opened (its own name no link), for a sync of its file
  /// system later or for files below it: 0 or the DOS error number.
  virtual int openDirectory(const std::string& linuxPath, File& out) = 0;
  /// Where the file at the relative path below the open directory `from` (no link followed
  /// on the way) holds just `bytes`, belongs to this user and to the group a file made in
  /// `to` would have, may be written by no one else and has no other name, it gets the same
  /// relative name below the open directory `to`, where nothing has it yet: true. Otherwise nothing
  /// is done: false. For a file of a directory replaced as a whole that is the same as the one it
  /// replaces.
  virtual bool linkIfHolding(File& from, File& to, const std::string& relative,
                             std::string_view bytes) = 0;
  /// Every file of the file system the open directory is on, on the disk. A failure to write
  /// one back since the directory was opened is told (as 101), and none before: it is opened
  /// before the files it answers for are written.
  virtual int syncFileSystem(File& directory) = 0;
  /// The directory's entries on the disk; a file system that cannot sync one has nothing to
  /// do.
  virtual int syncDirectory(const std::string& linuxDirectory) = 0;

  // Locks, held against other runs and the board's programs.
  virtual DirectoryLock::Outcome lockDirectory(const std::string& linuxDirectory,
                                               DirectoryLock& out) = 0;
  /// The advisory lock that runs updating the file hold, without waiting: false while
  /// another process holds it.
  virtual bool lockFile(File& file) = 0;
};

}  // namespace platform
