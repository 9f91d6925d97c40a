#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include <cstdlib>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"

namespace platform {
namespace {

char foldLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = foldLetter(c);
  return out;
}

struct Listing {
  bool readable = false;
  std::unordered_set<std::string> names;
  // Folded name to real name; of several entries that fold alike the smallest real name
  // wins, so that the choice does not depend on the order readdir happens to give.
  std::unordered_map<std::string, std::string> folded;
};

struct DirectoryLookup {
  std::string path;  // Linux directory, "." for the current one
  int error = 0;
};

std::unordered_map<std::string, Listing>& listings() {
  static std::unordered_map<std::string, Listing> cache;
  return cache;
}

std::unordered_map<std::string, DirectoryLookup>& directories() {
  static std::unordered_map<std::string, DirectoryLookup> cache;
  return cache;
}

const Listing& listingOf(const std::string& dir) {
  auto& cache = listings();
  auto found = cache.find(dir);
  if (found != cache.end()) return found->second;
  Listing listing;
  DIR* d = opendir(dir.c_str());
  // Only a directory that may be searched but not read is judged by exact names; one that
  // could not be read for want of descriptors or memory would make present files look
  // absent: the run ends instead, and nothing of it is kept.
  if (d == nullptr && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) {
    ioFailure(dosErrorOf(errno));
  }
  if (d != nullptr) {
    listing.readable = true;
    std::map<std::string, std::string> smallest;
    for (;;) {
      errno = 0;
      dirent* entry = readdir(d);
      if (entry == nullptr) break;
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      listing.names.insert(name);
      std::string key = fold(name);
      auto it = smallest.find(key);
      if (it == smallest.end() || name < it->second) smallest[key] = name;
    }
    int failure = errno;
    closedir(d);
    if (failure != 0) ioFailure(dosErrorOf(failure));
    listing.folded.insert(smallest.begin(), smallest.end());
  }
  return cache.emplace(dir, std::move(listing)).first->second;
}

std::string joinLinux(const std::string& dir, std::string_view name) {
  if (dir == "/") return "/" + std::string(name);
  return dir + "/" + std::string(name);
}

bool pathExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The real name of the entry of dir that name stands for, or empty when there is none.
std::string findEntry(const std::string& dir, std::string_view name) {
  if (name == "." || name == "..") {
    return pathExists(joinLinux(dir, name)) ? std::string(name) : std::string();
  }
  const Listing& listing = listingOf(dir);
  if (!listing.readable) {
    // A directory we may search but not list: only the exact name can be tried.
    return pathExists(joinLinux(dir, name)) ? std::string(name) : std::string();
  }
  std::string exact(name);
  if (listing.names.count(exact) != 0) return exact;
  // The exact name is asked for afresh: the listing may be older than the entry.
  if (pathExists(joinLinux(dir, name))) return exact;
  auto it = listing.folded.find(fold(name));
  return it == listing.folded.end() ? std::string() : it->second;
}

struct SplitPath {
  std::string_view directory;  // everything up to and including the last separator
  std::string_view last;       // the rest
};

SplitPath splitLast(std::string_view path) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (isDirectorySeparator(path[i])) cut = i + 1;
  }
  // A bare drive ("C:NAME") keeps the drive in the directory part.
  if (cut == 0 && path.size() >= 2 && path[1] == ':') cut = 2;
  return {path.substr(0, cut), path.substr(cut)};
}

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

DirectoryLookup walkDirectory(std::string_view dirText) {
  std::string current = ".";
  std::string_view rest = dirText;
  if (rest.size() >= 2 && rest[1] == ':' && isDriveLetter(rest[0])) {
    char letter = rest[0] >= 'a' ? static_cast<char>(rest[0] - 'a' + 'A') : rest[0];
    std::string variable = std::string("VORN_DRIVE_") + letter;
    const char* root = std::getenv(variable.c_str());
    if (root == nullptr || *root == '\0') return {"", 3};
    current = root;
    while (current.size() > 1 && current.back() == '/') current.pop_back();
    rest.remove_prefix(2);
  } else if (!rest.empty() && isDirectorySeparator(rest[0])) {
    // The root of the current drive: on Linux there is one root.
    current = "/";
  }
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !isDirectorySeparator(rest[end])) ++end;
    std::string_view component = rest.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    std::string entry = findEntry(current, component);
    if (entry.empty()) return {"", 3};
    current = joinLinux(current, entry);
  }
  if (!isDirectory(current)) return {"", 3};
  return {current, 0};
}

const DirectoryLookup& lookUpDirectory(std::string_view dirText) {
  auto& cache = directories();
  std::string key(dirText);
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  static DirectoryLookup missing;
  DirectoryLookup lookup = walkDirectory(dirText);
  if (lookup.error != 0) {
    // Not kept: the directory may yet be made, and asking again costs little.
    missing = lookup;
    return missing;
  }
  return cache.emplace(key, std::move(lookup)).first->second;
}

bool hasPattern(std::string_view name) {
  return name.find_first_of("?*") != std::string_view::npos;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
  // Iterative wildcard match with one backtrack point for the last "*".
  std::size_t p = 0, n = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || foldLetter(pattern[p]) == foldLetter(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool existsIn(std::string_view hostPath, bool patterns) {
  if (hostPath.find('\0') != std::string_view::npos) return false;
  SplitPath split = splitLast(hostPath);
  if (split.last.empty()) return false;
  const DirectoryLookup& dir = lookUpDirectory(split.directory);
  if (dir.error != 0) return false;
  if (patterns && hasPattern(split.last)) {
    const Listing& listing = listingOf(dir.path);
    for (const std::string& name : listing.names) {
      if (matchesPattern(split.last, name)) return true;
    }
    return false;
  }
  return !findEntry(dir.path, split.last).empty();
}

}  // namespace

HostPath resolveHostPath(std::string_view hostPath) {
  HostPath result;
  if (hostPath.find('\0') != std::string_view::npos) {
    result.error = 3;
    return result;
  }
  SplitPath split = splitLast(hostPath);
  const DirectoryLookup& dir = lookUpDirectory(split.directory);
  if (dir.error != 0) {
    result.error = dir.error;
    return result;
  }
  if (split.last.empty()) {
    result.path = dir.path;
    result.exists = false;
    return result;
  }
  std::string entry = findEntry(dir.path, split.last);
  result.exists = !entry.empty();
  result.path = joinLinux(dir.path, result.exists ? std::string_view(entry) : split.last);
  return result;
}

bool fileExists(std::string_view hostPath) { return existsIn(hostPath, true); }

bool plainFileExists(std::string_view hostPath) { return existsIn(hostPath, false); }

void forgetDirectoryCache() {
  listings().clear();
  directories().clear();
}

}  // namespace platform
