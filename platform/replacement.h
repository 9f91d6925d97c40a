// Replacing a file only when its successor is whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace platform {

class HostFiles;

/// Where a Linux path that may be a symbolic link leads: a link of this user's own is
/// followed to what it leads to; anybody else's is refused, whoever owns the directory it
/// lies in. 0 (the path changed only where it was a link), or the DOS error number.
int followOwnLink(std::string& linuxPath);

/// The fresh name, beside a target named base, under which this run writes its successor:
/// ".base.vorn-PID-N", N counting the tries at a name that is free.
std::string temporaryName(const std::string& directory, const std::string& base, int attempt);

/// The names that runs killed outright (kill -9, a power cut) left beside a target named
/// base: ".base.vorn-PID-N" whose process is gone. One whose process still lives is another
/// run's work in progress and is not among them; nor is anything else of the directory.
std::vector<std::string> namesLeftByGoneRuns(const std::string& directory, const std::string& base);

/// A file written under a fresh name beside the one it is to replace, which takes that
/// one's place only when it is whole: forced to the disk and renamed over it in one step.
/// A run that ends before the commit leaves the old file as it was, and no new one.
class Replacement {
 public:
  Replacement() = default;
  ~Replacement() { abandon(); }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  /// Creates the new file exclusively beside the target, open for reading and writing; 0
  /// or the DOS error number. A target that is a symbolic link stays one: the file it
  /// leads to is the one replaced. The new file takes the old one's permission bits and,
  /// where allowed, its owner; a new target gets mode as the umask allows.
  int begin(HostFiles& files, std::string_view hostPath, File& out, unsigned mode = kSharedFile);
  /// As begin, but the new file has a name of the board's beside the target (a .BKP beside
  /// its .DIR), for a caller that holds the target's lock: a file or link an earlier run
  /// left at that name is removed (a link, never its target), then the file is created
  /// exclusively. The target's name is what the rename replaces, a link included.
  int beginAt(HostFiles& files, std::string_view newHostPath, std::string_view hostPath, File& out,
              unsigned mode = kSharedFile);
  /// Forces the file to the disk, closes it and renames it over the target; 0 or the DOS
  /// error number, in which case the new file is removed and the target is as it was.
  int commit(File& file);
  /// The two halves of commit, for files that are to take their places together: finish
  /// each (forced to the disk and closed, or removed on failure), then install each (renamed
  /// over its target, the directory forced to the disk too). 0 or the DOS error number.
  int finish(File& file);
  int install();
  bool finished() const { return finished_; }
  /// Removes the new file unless it was committed.
  void abandon();
  bool pending() const { return !temporary_.empty(); }

 private:
  HostFiles* files_ = nullptr;  // the one begin() was given
  std::string temporary_;
  std::string target_;
  bool finished_ = false;
};

}  // namespace platform
