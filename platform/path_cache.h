// Host paths resolved on the Linux file system, with what was learnt on the way: which Linux
// directory each host directory text led to, and the listings of the directories used last,
// so that testing thousands of files in one directory reads it once. Only the real
// HostFiles holds one, and it forgets all of it whenever the disk may have changed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/directory_listing.h"
#include "platform/dos_path.h"

namespace platform {

class PathCache {
 public:
  HostPath resolve(std::string_view hostPath);
  /// The directory part resolved, the last component joined to it as given, without a look
  /// at it: for trying the name as written first, which most are. exists is always false;
  /// path is empty when the text names no entry (it ends at a separator or a bare drive).
  HostPath resolveAsGiven(std::string_view hostPath);
  PathReport report(std::string_view hostPath);
  /// True for an existing file or directory; with patterns, "?" and "*" in the last
  /// component match. False on any failure.
  bool exists(std::string_view hostPath, bool patterns);
  /// Null when there is no such directory.
  std::shared_ptr<const DirectoryListing> listDirectory(std::string_view hostDirectory);
  void forget();

  /// Where a host directory text led.
  struct DirectoryLookup {
    std::string path;  // Linux directory, "." for the current one
    int error = 0;
    // On failure, for telling the sysop: the Linux path as far as it exists with the rest
    // as given, and the first directory that does not exist (empty for a drive not mapped).
    std::string reached;
    std::string missing;
  };

 private:
  // Host directory texts and where they led.
  using KnownDirectories = std::unordered_map<std::string, DirectoryLookup>;
  struct DirectoryAndName;

 public:
  struct Walk;

 private:
  /// One component further along the text from walk.at; false, and failed telling why, when
  /// it leads to no directory.
  bool step(std::string_view dirText, Walk& walk, DirectoryLookup& failed);

  /// Null when asked only of a directory and dir is none (missing, or no directory).
  std::shared_ptr<const DirectoryListing> listing(const std::string& dir,
                                                  bool onlyDirectory = false);
  const DirectoryLookup& directory(std::string_view dirText);
  DirectoryLookup walkDirectory(std::string_view dirText);
  std::string findEntry(const std::string& dir, std::string_view name,
                        bool* isDirectoryEntry = nullptr);
  DirectoryAndName directoryAndName(std::string_view hostPath);

  // Few listings are kept: a board's areas are listed one after another, so that memory
  // stays flat however many directories a run reads.
  static constexpr std::size_t kListingsKept = 2;
  std::vector<std::shared_ptr<const DirectoryListing>> recent_;
  KnownDirectories directories_;
  DirectoryLookup missing_;
};

}  // namespace platform
