// Directories of the tests' own under /tmp, and the names vorn left in one.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fixture {

/// A fresh directory under /tmp, removed with everything in it at the end of its scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// The names of a directory that only vorn makes there, and that no run may leave behind
/// once it has ended: its temporaries (hidden ".NAME.vorn-PID-N" files), a .BKP, a swap
/// file. Sorted.
std::vector<std::string> leftoversIn(const std::string& directory);

/// Every file below the directory, by its path from there, with its bytes: to see that a run
/// changed nothing, or that two trees are alike.
std::map<std::string, std::string> treeOf(const std::string& root);

}  // namespace fixture
