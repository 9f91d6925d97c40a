// Open files, read and written with failures given as the DOS error numbers the rest of
// the system speaks: 2 file not found, 3 path not found, 4 too many open files, 5 access
// denied. HostFiles opens them.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace platform {

class FlushBehind;

/// append: every write goes onto the end of the file as it is then, whoever else writes it.
enum class Access { read, write, readWrite, append };

/// Permission bits of a created file: the board's files as the umask allows, or readable
/// by this user only (the swap file holds the program's memory image).
constexpr unsigned kSharedFile = 0666;
constexpr unsigned kPrivateFile = 0600;

/// What tells one state of a file from another: which file a name leads to, how long it
/// is and when it was last written.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = -1;
  std::int64_t modifiedNs = 0;
  bool sameFile(const FileStamp& other) const {
    return device == other.device && inode == other.inode;
  }
  bool operator==(const FileStamp&) const = default;
};

/// The kinds of operation a test may make fail.
enum class FileOperation { open, read, write, rename, sync };

/// Asked by an open file before each read, write and sync: the errno to fail it with, or
/// 0. Only a test's stand-in for the disk sets one.
class FileFaults {
 public:
  virtual int failure(FileOperation operation) = 0;

 protected:
  ~FileFaults() = default;
};

/// An open file, opened through HostFiles. Nothing is locked unless asked for: other processes (the
/// board itself) may go on reading and writing the same file.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  /// The process's standard output, which close() leaves open.
  static File standardOutput();

  /// The file as opened at the descriptor, which it closes; atOpen what the open's own look
  /// at it found.
  static File adopt(int fd, const FileStamp& atOpen = {});
  bool isOpen() const { return fd_ >= 0; }
  /// Each read, write and sync asks faults first; for a test's stand-in for the disk.
  void failWith(FileFaults* faults) { faults_ = faults; }
  /// What startWriteback() sends on, the flushes are told of.
  void flushBehindWith(FlushBehind* flushes) { flushes_ = flushes; }

  /// Bytes read, fewer at the end of the file; -1 on failure. A read that comes short at
  /// knownEnd (the length last learnt, -1 for none) is taken as the end without asking the
  /// file once more.
  long readAt(std::int64_t offset, void* buffer, std::size_t count, std::int64_t knownEnd = -1);
  /// Bytes written: fewer than count when the disk is full or the write failed.
  std::size_t writeAt(std::int64_t offset, const void* buffer, std::size_t count);
  /// Appends at the current position (for streams such as a pipe).
  std::size_t write(const void* buffer, std::size_t count);
  /// As write(), but any signal ends it; for the last words of a run that is ending.
  std::size_t writeUnlessInterrupted(const void* buffer, std::size_t count);
  /// Length in bytes, -1 on failure.
  std::int64_t length();
  /// The length found when the file was opened by name, told by the look that checked its
  /// type; -1 for a file that was created or not opened by name.
  std::int64_t lengthAtOpen() const { return atOpen_.size; }
  /// Which file was opened, as that look told: none (size -1) where lengthAtOpen has none.
  const FileStamp& stampAtOpen() const { return atOpen_; }
  /// Forces the written data to the disk.
  bool sync();
  /// Whether any other open description of the file, in this process or another, may write
  /// it: no, yes, or unknown where the system cannot tell (a file of another user's, a file
  /// system without leases). Asked of a file opened for reading only.
  enum class Writers { none, some, unknown };
  Writers otherWriters();
  /// Starts putting the bytes written at offset on the disk, without waiting for them: a
  /// sync() later then waits only for what is still on its way, the more so as the file is
  /// also forced to the disk now and then behind the writing (flushBehindWith). Nothing for a
  /// stream.
  void startWriteback(std::int64_t offset, std::size_t count);
  /// Takes the advisory lock that runs updating this file hold, without waiting: false
  /// while another process holds it. Closing the file lets it go. (HostFiles::lockFile.)
  bool tryLockExclusive();
  /// The state of the open file; size -1 on failure.
  FileStamp stamp() const;
  bool close();

  /// The open descriptor, for handing to a child process.
  int descriptor() const { return fd_; }

 private:
  explicit File(int fd, bool owned) : fd_(fd), owned_(owned) {}
  // An injected failure of the operation: true, errno set to it.
  bool failsNow(FileOperation operation) const;
  int fd_ = -1;
  bool owned_ = true;
  FileStamp atOpen_;
  FileFaults* faults_ = nullptr;
  FlushBehind* flushes_ = nullptr;
};

/// Where a path lies and what it leads to, for telling whether two paths name one file: its
/// directory's device and inode with the entry's name, and the device and inode of the file
/// it leads to (links followed) where there is one.
struct PathIdentity {
  std::uint64_t directoryDevice = 0;
  std::uint64_t directoryInode = 0;
  std::string name;
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool sameEntry(const PathIdentity& other) const {
    return directoryDevice == other.directoryDevice && directoryInode == other.directoryInode &&
           name == other.name;
  }
  bool sameFile(const PathIdentity& other) const {
    return exists && other.exists && device == other.device && inode == other.inode;
  }
};
/// The device and inode of each Linux directory looked at so far, by its path: many paths of
/// one directory (a board's .DIR files) then cost one look at it.
using DirectoryIdentities =
    std::unordered_map<std::string, std::pair<std::uint64_t, std::uint64_t>>;
/// A regular file is at this Linux path, exactly as written: no drive, no folding of case.
bool isRegularFile(const std::string& linuxPath);
/// The stamp of what the stat looked at.
FileStamp stampFrom(const struct stat& st);

/// Every byte to the descriptor, written on after a signal interrupted it; false when the
/// descriptor takes no more. For the console and the terminal, which no break may cut short.
bool writeAllTo(int fd, std::string_view bytes);

/// Gives the file the owner and permission bits of the stat, as far as allowed.
void copyPermissions(int fd, const struct stat& from);

}  // namespace platform
