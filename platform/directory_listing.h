// A directory's names as they were when it was read: one block of text and an index into it
// by the names with ASCII letters folded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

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
  /// Which directory was read (device and inode); 0 and 0 for one that could not be.
  std::uint64_t device() const { return device_; }
  std::uint64_t inode() const { return inode_; }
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
  /// The names of a block that getdents64 gave, "." and ".." left out; their number.
  std::size_t take(const char* entries, std::size_t size);
  /// Calls visit(name, exact) for each entry whose name folds as wanted does (exact: it is
  /// wanted as it stands), until visit says stop or the probe chain ends.
  template <typename Visit>
  void forEachFoldedMatch(std::string_view wanted, Visit visit) const;

  std::string path_;
  bool readable_ = false;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  std::string names_;  // each name after its length byte, then a few zero bytes
  // Per slot: offset + 1 into names_ (0 for a free slot), and eight bits of the name's hash,
  // to pass others by.
  static std::uint8_t tagOf(std::uint32_t hash) { return static_cast<std::uint8_t>(hash >> 24); }
  std::vector<std::uint32_t> slots_;
  std::vector<std::uint8_t> tags_;
};

}  // namespace platform
