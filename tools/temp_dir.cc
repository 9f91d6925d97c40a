/*
 * Gives a test a scratch directory that lasts as long as its object, and turns directory contents
 * into sorted values that can be compared directly.
 */
#include "tools/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "tools/board_fixture.h"

namespace fixture {

TempDir::TempDir() {
  char pattern[] = "/tmp/vorn-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, hence a writable array.
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // With an error code given, a failed removal is not thrown out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> leftoversIn(const std::string& directory) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string name = entry.path().filename();
    if (name.starts_with(".") || name.ends_with(".BKP") || name.starts_with("VORNSWAP")) {
      left.push_back(name);
    }
  }
  // Directory iteration has no set order.
  std::sort(left.begin(), left.end());
  return left;
}

std::map<std::string, std::string> treeOf(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Directories get an entry too, so an empty one still counts as a difference.
    tree[std::filesystem::relative(entry.path(), root)] =
        entry.is_regular_file() ? readFile(entry.path()) : "<dir>";
  }
  return tree;
}

}  // namespace fixture
