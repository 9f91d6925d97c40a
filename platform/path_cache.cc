#include "platform/path_cache.h"

#include <sys/stat.h>

#include <optional>
#include <utility>

#include "base/ascii.h"
#include "base/file_name.h"
#include "platform/name_pattern.h"

namespace platform {
namespace {

using base::isDirectorySeparator;
using base::splitLast;
using base::SplitPath;
using DirectoryLookup = PathCache::DirectoryLookup;

bool isDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// A walk along a host directory text: the Linux directory reached, and where in the text the
// walk goes on from there.
struct PathCache::Walk {
  std::string current = ".";
  std::size_t at = 0;
  bool checked = true;  // current is known to be a directory
  bool walked = false;  // a component was found
};

namespace {

using Walk = PathCache::Walk;

// A drive's root, the one root or the current directory: where the text begins. None for a
// drive that is not mapped.
std::optional<Walk> walkStart(std::string_view dirText) {
  Walk walk;
  if (startsWithDrive(dirText)) {
    std::optional<std::string> root = driveRoot(dirText[0]);
    if (!root) return std::nullopt;
    walk.current = *root;
    walk.at = 2;
    walk.checked = false;
  } else if (!dirText.empty() && isDirectorySeparator(dirText[0])) {
    walk.current = "/";  // the root of the current drive: on Linux there is one root
  }
  return walk;
}

// A walk that came to a directory that is not there: the path as far as it was found and
// the rest as given, for telling the sysop.
DirectoryLookup notFound(std::string missing, std::string reached) {
  for (char& c : reached) c = c == '\\' ? '/' : c;
  return {"", 3, std::move(reached), std::move(missing)};
}

}  // namespace

std::shared_ptr<const DirectoryListing> PathCache::listing(const std::string& dir,
                                                           bool onlyDirectory) {
  for (std::size_t i = 0; i < recent_.size(); ++i) {
    if (recent_[i]->path() == dir) {
      std::shared_ptr<const DirectoryListing> found = recent_[i];
      recent_.erase(recent_.begin() + static_cast<std::ptrdiff_t>(i));
      recent_.insert(recent_.begin(), found);
      return found;
    }
  }
  bool missing = false;
  auto listing = std::make_shared<const DirectoryListing>(
      DirectoryListing::read(dir, onlyDirectory ? &missing : nullptr));
  if (missing) return nullptr;
  if (recent_.size() >= kListingsKept) recent_.pop_back();
  recent_.insert(recent_.begin(), listing);
  return listing;
}

const DirectoryLookup& PathCache::directory(std::string_view dirText) {
  std::string key(dirText);
  auto found = directories_.find(key);
  if (found != directories_.end()) return found->second;
  DirectoryLookup lookup = walkDirectory(dirText);
  if (lookup.error != 0) {
    // Not kept: the directory may yet be made, and asking again costs little.
    missing_ = lookup;
    return missing_;
  }
  return directories_.emplace(key, std::move(lookup)).first->second;
}

void PathCache::forget() {
  recent_.clear();
  directories_.clear();
}

// The real name of the entry of dir that name stands for, or empty when there is none. When
// asked, whether it is a directory (following links), told by the same look at it.
std::string PathCache::findEntry(const std::string& dir, std::string_view name,
                                 bool* isDirectoryEntry) {
  auto found = [&](std::string_view entry, const struct stat* st) {
    if (isDirectoryEntry != nullptr) {
      *isDirectoryEntry = st != nullptr ? S_ISDIR(st->st_mode) : isDirectory(joinLinux(dir, entry));
    }
    return std::string(entry);
  };
  struct stat st {};
  // The exact name first, asked of the directory itself: most paths are written as they
  // are on disk, and a path's parents (/, /srv, ...) then need no listing at all.
  if (stat(joinLinux(dir, name).c_str(), &st) == 0) return found(name, &st);
  if (name == "." || name == "..") return std::string();
  std::shared_ptr<const DirectoryListing> entries = listing(dir);
  // A directory we may search but not list has only the exact name, tried above.
  if (!entries->readable()) return std::string();
  if (entries->holdsExactly(name)) return found(name, nullptr);  // a link that leads nowhere
  std::string_view entry = entries->find(name);
  return entry.empty() ? std::string() : found(entry, nullptr);
}

bool PathCache::step(std::string_view dirText, Walk& walk, DirectoryLookup& failed) {
  std::size_t end = dirText.find_first_of("\\/", walk.at);
  if (end == std::string_view::npos) end = dirText.size();
  std::string_view component = dirText.substr(walk.at, end - walk.at);
  walk.at = end + 1;
  if (component.empty()) return true;
  bool isDirectoryEntry = false;
  std::string entry = findEntry(walk.current, component, &isDirectoryEntry);
  if (entry.empty() || !isDirectoryEntry) {
    std::string missing = joinLinux(walk.current, entry.empty() ? component : entry);
    std::string rest = walk.at < dirText.size() ? "/" + std::string(dirText.substr(walk.at)) : "";
    failed = notFound(missing, missing + rest);
    return false;
  }
  walk.current = joinLinux(walk.current, entry);
  walk.walked = true;
  return true;
}

DirectoryLookup PathCache::walkDirectory(std::string_view dirText) {
  std::optional<Walk> start = walkStart(dirText);
  if (!start) return {"", 3, "", ""};
  Walk walk = *start;
  if (!walk.checked && !isDirectory(walk.current)) {
    return notFound(walk.current, walk.current + "/" + std::string(dirText.substr(walk.at)));
  }
  DirectoryLookup failed;
  while (walk.at < dirText.size()) {
    if (!step(dirText, walk, failed)) return failed;
  }
  if (!walk.walked && !isDirectory(walk.current)) return {"", 3, walk.current, walk.current};
  return {walk.current, 0, "", ""};
}

// A host path's directory looked up, and its last part: where every resolution begins.
// Error 3 for a text holding a NUL, which no Linux path may.
struct PathCache::DirectoryAndName {
  const DirectoryLookup* directory = nullptr;
  std::string_view name;
  int error = 0;
};

PathCache::DirectoryAndName PathCache::directoryAndName(std::string_view hostPath) {
  if (hostPath.find('\0') != std::string_view::npos) return {nullptr, {}, 3};
  SplitPath split = splitLast(hostPath);
  const DirectoryLookup& dir = directory(split.directory);
  return {&dir, split.last, dir.error};
}

bool PathCache::exists(std::string_view hostPath, bool patterns) {
  DirectoryAndName parts = directoryAndName(hostPath);
  if (parts.error != 0 || parts.name.empty()) return false;
  const std::string& dir = parts.directory->path;
  if (patterns && hasPattern(parts.name)) {
    bool matched = false;
    listing(dir)->forEachName(
        [&](std::string_view name) { matched = matched || matchesPattern(parts.name, name); });
    return matched;
  }
  return !findEntry(dir, parts.name).empty();
}

std::shared_ptr<const DirectoryListing> PathCache::listDirectory(std::string_view hostDirectory) {
  if (hostDirectory.find('\0') != std::string_view::npos) return nullptr;
  // The last directory as written first, opened without a look at it beforehand: a board's
  // download directories are mostly named as they are on disk, and there are many of them.
  std::string_view trimmed = hostDirectory;
  while (!trimmed.empty() && isDirectorySeparator(trimmed.back())) trimmed.remove_suffix(1);
  SplitPath split = splitLast(trimmed);
  if (!split.last.empty() && split.last != "." && split.last != "..") {
    const DirectoryLookup& parent = directory(split.directory);
    if (parent.error == 0) {
      if (auto found = listing(joinLinux(parent.path, split.last), true)) {
        return found;
      }
    }
  }
  const DirectoryLookup& dir = directory(hostDirectory);
  if (dir.error != 0) return nullptr;
  return listing(dir.path);
}

HostPath PathCache::resolveAsGiven(std::string_view hostPath) {
  HostPath result;
  DirectoryAndName parts = directoryAndName(hostPath);
  result.error = parts.error;
  if (parts.error == 0 && !parts.name.empty()) {
    result.path = joinLinux(parts.directory->path, parts.name);
  }
  return result;
}

HostPath PathCache::resolve(std::string_view hostPath) {
  HostPath result;
  DirectoryAndName parts = directoryAndName(hostPath);
  result.error = parts.error;
  if (parts.error != 0) return result;
  const std::string& dir = parts.directory->path;
  if (parts.name.empty()) {
    result.path = dir;
    return result;
  }
  std::string entry = findEntry(dir, parts.name);
  result.exists = !entry.empty();
  result.path = joinLinux(dir, result.exists ? std::string_view(entry) : parts.name);
  return result;
}

PathReport PathCache::report(std::string_view hostPath) {
  PathReport report;
  if (startsWithDrive(hostPath) && !driveRoot(hostPath[0])) {
    report.unmappedDrive = base::upperAscii(hostPath[0]);
    return report;
  }
  SplitPath split = splitLast(hostPath);
  const DirectoryLookup& dir = directory(split.directory);
  if (dir.error == 0) {
    report.linuxPath = resolve(hostPath).path;
    return report;
  }
  report.missingDirectory = dir.missing;
  std::string path = split.last.empty() ? dir.reached : joinLinux(dir.reached, split.last);
  // The part not found is as the board wrote it: its separators become single "/".
  for (char c : path) {
    if (c == '\\') c = '/';
    if (c != '/' || report.linuxPath.empty() || report.linuxPath.back() != '/') {
      report.linuxPath += c;
    }
  }
  return report;
}

}  // namespace platform
