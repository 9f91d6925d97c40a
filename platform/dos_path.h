// Host path texts as the board stores them (C:\BBS\DATA\FILES.DIR) on a Linux file system.
//
// "\" and "/" both separate directories. A drive letter "X:" at the start maps to the
// directory named by the environment variable VORN_DRIVE_X; an unmapped drive does not
// exist. Every component is matched without regard to case: the exact name first, else the
// entry that equals it with ASCII letters folded. The listings of the last directories
// used are kept, so that testing thousands of files in one directory reads it once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_name.h"

namespace platform {

using base::isDirectorySeparator;

struct HostPath {
  /// The Linux path to use: the matching entry's real name where one exists, else the
  /// last component as given.
  std::string path;
  /// 0 when the directory part exists, else 3 (path not found: also a drive not mapped).
  int error = 0;
  /// The last component names an existing entry of that directory.
  bool exists = false;
};

HostPath resolveHostPath(std::string_view hostPath);
/// The directory part resolved as resolveHostPath() does, the last component joined to it as
/// given, without a look at it: for trying the name as written first, which most are, and
/// resolving it whole only when it is not there. exists is always false; path is empty when
/// the text names no entry (it ends at a separator or a bare drive).
HostPath resolveAsGiven(std::string_view hostPath);

/// What a host path came to, for telling the sysop why it could not be used.
struct PathReport {
  /// The Linux path: as far as it exists as found, the rest as given; empty for a drive
  /// that is not mapped.
  std::string linuxPath;
  /// The first directory on the way that does not exist, else empty.
  std::string missingDirectory;
  /// The drive letter, upper case, when the path's drive is not mapped; else 0.
  char unmappedDrive = 0;
};
PathReport reportHostPath(std::string_view hostPath);

/// The directory part of a Linux path: "." for a bare name, "/" for one in the root.
std::string linuxDirectoryOf(const std::string& path);

/// "X:" at the start, X a letter of either case.
bool startsWithDrive(std::string_view hostPath);
/// The environment variable that maps a drive: VORN_DRIVE_C for "c".
std::string driveVariable(char letter);
/// The Linux directory a drive letter stands for, without trailing "/"; none when the
/// drive is not mapped.
std::optional<std::string> driveRoot(char letter);

/// True for an existing file or directory; "?" and "*" in the last component act as
/// patterns. False on any failure.
bool fileExists(std::string_view hostPath);

/// As fileExists, but the last component is taken literally: no patterns.
bool plainFileExists(std::string_view hostPath);

/// The names one directory held when it was read, kept compactly: one block of text and an
/// open-addressing index into it by the name with ASCII letters folded, built once, so that
/// each name looked up costs one probe, whatever the directory's size.
class DirectoryListing {
 public:
  /// The names of the directory; one that cannot be opened reads as not readable. When
  /// missing is given, it tells whether that was for want of a directory at the path.
  static DirectoryListing read(const std::string& directory, bool* missing = nullptr);

  const std::string& path() const { return path_; }
  /// False for a directory that may be searched but not read: its names must be tried one
  /// by one.
  bool readable() const { return readable_; }
  bool holdsExactly(std::string_view name) const;
  /// The real name of the entry that name stands for: the exact name, else the smallest of
  /// those that equal it with ASCII letters folded; empty when there is none.
  std::string_view find(std::string_view name) const;
  /// Every name, in no particular order.
  void forEachName(const std::function<void(std::string_view)>& visit) const;

 private:
  struct Wanted;
  enum class Likeness { unlike, folded, exact };
  std::string_view nameAt(std::uint32_t offset) const;
  Likeness likeness(std::uint32_t offset, const Wanted& wanted) const;
  void index(std::size_t count);
  /// Calls visit(name, exact) for each entry whose name folds as wanted does (exact: it is
  /// wanted as it stands), until visit says stop or no other entry can fold alike.
  template <typename Visit>
  void forEachFoldedMatch(std::string_view wanted, Visit visit) const;

  std::string path_;
  bool readable_ = false;
  std::string names_;  // each name after its length byte, then a few zero bytes
  // Per slot: offset + 1 into names_ (0 for a free slot), with kAlikeFlag when another name
  // of the directory folds alike; and eight bits of the name's hash, to pass others by.
  static constexpr std::uint32_t kAlikeFlag = 0x80000000u;
  static std::uint8_t tagOf(std::uint32_t hash) { return static_cast<std::uint8_t>(hash >> 24); }
  std::vector<std::uint32_t> slots_;
  std::vector<std::uint8_t> tags_;
};

/// The listing of the directory that a host directory text names (the part of a path up to
/// its last separator), or null when there is no such directory.
std::shared_ptr<const DirectoryListing> listDirectory(std::string_view hostDirectory);

/// Drops the listings read so far. Called whenever this process or a child it ran may
/// have changed a directory.
void forgetDirectoryCache();

}  // namespace platform
