#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/ascii.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/process.h"

namespace platform {
namespace {

// Byte order, as memcmp gives it, with ASCII letters folded when asked.
int compareNames(std::string_view a, std::string_view b, bool folded) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(folded ? base::lowerAscii(a[i]) : a[i]);
    auto y = static_cast<unsigned char>(folded ? base::lowerAscii(b[i]) : b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

struct DirectoryLookup {
  std::string path;  // Linux directory, "." for the current one
  int error = 0;
  // On failure, for telling the sysop: the Linux path as far as it exists with the rest as
  // given, and the first directory that does not exist (empty for a drive not mapped).
  std::string reached;
  std::string missing;
};

DirectoryLookup walkDirectory(std::string_view dirText);

// What the process has learnt of the file system: which Linux directory each host directory
// text led to, and the listings of the directories used last. Every open, test and listing
// goes through it, the tests' and the child's changes end it with forget(): one instance for
// the process, made on first use.
class PathCache {
 public:
  std::shared_ptr<const DirectoryListing> listing(const std::string& dir) {
    for (std::size_t i = 0; i < recent_.size(); ++i) {
      if (recent_[i]->path() == dir) {
        std::shared_ptr<const DirectoryListing> found = recent_[i];
        recent_.erase(recent_.begin() + static_cast<std::ptrdiff_t>(i));
        recent_.insert(recent_.begin(), found);
        return found;
      }
    }
    auto listing = std::make_shared<const DirectoryListing>(DirectoryListing::read(dir));
    if (recent_.size() >= kListingsKept) recent_.pop_back();
    recent_.insert(recent_.begin(), listing);
    return listing;
  }

  const DirectoryLookup& directory(std::string_view dirText) {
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

  void forget() {
    recent_.clear();
    directories_.clear();
  }

 private:
  // Few listings are kept: a board's areas are listed one after another, so that memory
  // stays flat however many directories a run reads.
  static constexpr std::size_t kListingsKept = 2;
  std::vector<std::shared_ptr<const DirectoryListing>> recent_;
  std::unordered_map<std::string, DirectoryLookup> directories_;
  DirectoryLookup missing_;
};

PathCache& pathCache() {
  static PathCache cache;
  return cache;
}

std::shared_ptr<const DirectoryListing> listingOf(const std::string& dir) {
  return pathCache().listing(dir);
}

std::string joinLinux(const std::string& dir, std::string_view name) {
  std::string path = dir == "/" ? std::string() : dir;
  path += '/';
  path += name;
  return path;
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
  // The exact name first, asked of the directory itself: most paths are written as they
  // are on disk, and a path's parents (/, /srv, ...) then need no listing at all.
  if (pathExists(joinLinux(dir, name))) return std::string(name);
  std::shared_ptr<const DirectoryListing> listing = listingOf(dir);
  // A directory we may search but not list has only the exact name, tried above.
  if (!listing->readable()) return std::string();
  if (listing->holdsExactly(name)) return std::string(name);  // a link that leads nowhere
  return std::string(listing->find(name));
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

DirectoryLookup walkDirectory(std::string_view dirText) {
  std::string current = ".";
  std::string_view rest = dirText;
  if (startsWithDrive(rest)) {
    std::optional<std::string> root = driveRoot(rest[0]);
    if (!root) return {"", 3, "", ""};
    current = *root;
    rest.remove_prefix(2);
    if (!isDirectory(current)) {
      std::string reached = current + "/" + std::string(rest);
      for (char& c : reached) c = c == '\\' ? '/' : c;
      return {"", 3, reached, current};
    }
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
    if (entry.empty() || !isDirectory(joinLinux(current, entry))) {
      std::string missing = joinLinux(current, entry.empty() ? component : entry);
      std::string reached = missing;
      if (start < rest.size()) reached += "/" + std::string(rest.substr(start));
      for (char& c : reached) c = c == '\\' ? '/' : c;
      return {"", 3, reached, missing};
    }
    current = joinLinux(current, entry);
  }
  if (!isDirectory(current)) return {"", 3, current, current};
  return {current, 0, "", ""};
}

const DirectoryLookup& lookUpDirectory(std::string_view dirText) {
  return pathCache().directory(dirText);
}

bool hasPattern(std::string_view name) {
  return name.find_first_of("?*") != std::string_view::npos;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
  // Iterative wildcard match with one backtrack point for the last "*".
  std::size_t p = 0, n = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || base::lowerAscii(pattern[p]) == base::lowerAscii(name[n]))) {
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
    bool matched = false;
    listingOf(dir.path)->forEachName(
        [&](std::string_view name) { matched = matched || matchesPattern(split.last, name); });
    return matched;
  }
  return !findEntry(dir.path, split.last).empty();
}

}  // namespace

std::string linuxDirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool startsWithDrive(std::string_view hostPath) {
  return hostPath.size() >= 2 && hostPath[1] == ':' && base::isAsciiLetter(hostPath[0]);
}

std::string driveVariable(char letter) {
  return std::string("VORN_DRIVE_") + base::upperAscii(letter);
}

std::optional<std::string> driveRoot(char letter) {
  const char* root = std::getenv(driveVariable(letter).c_str());
  if (root == nullptr || *root == '\0') return std::nullopt;
  std::string directory = root;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

DirectoryListing DirectoryListing::read(const std::string& directory) {
  DirectoryListing listing;
  listing.path_ = directory;
  DIR* d = opendir(directory.c_str());
  // Only a directory that may be searched but not read is judged by exact names; one that
  // could not be read for want of descriptors or memory would make present files look
  // absent: the run ends instead, and nothing of it is kept.
  if (d == nullptr && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) {
    ioFailure(dosErrorOf(errno));
  }
  if (d == nullptr) return listing;
  listing.readable_ = true;
  // Room for the whole listing at once, from the size the directory has on disk: growing
  // block by block would hold two copies at a time. Room never written to costs no memory.
  struct stat st {};
  if (fstat(dirfd(d), &st) == 0 && st.st_size > 0) {
    auto hint = static_cast<std::size_t>(std::min<off_t>(st.st_size, off_t{64} << 20));
    listing.names_.reserve(hint);
    listing.exact_.reserve(hint / 12);  // no entry takes less than 12 bytes of the directory
  }
  for (;;) {
    errno = 0;
    dirent* entry = readdir(d);
    if (entry == nullptr) break;
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    listing.exact_.push_back(static_cast<std::uint32_t>(listing.names_.size()));
    listing.names_.push_back(static_cast<char>(name.size()));  // Linux names are at most 255
    listing.names_.append(name);
  }
  int failure = errno;
  closedir(d);
  if (failure != 0) ioFailure(dosErrorOf(failure));
  listing.folded_.assign(listing.exact_.begin(), listing.exact_.end());
  auto byName = [&listing](std::uint32_t a, std::uint32_t b) {
    return compareNames(listing.nameAt(a), listing.nameAt(b), false) < 0;
  };
  std::sort(listing.exact_.begin(), listing.exact_.end(), byName);
  // Of several entries that fold alike the smallest real name comes first, so that the
  // choice does not depend on the order readdir happens to give.
  std::sort(listing.folded_.begin(), listing.folded_.end(),
            [&listing](std::uint32_t a, std::uint32_t b) {
              int folded = compareNames(listing.nameAt(a), listing.nameAt(b), true);
              if (folded != 0) return folded < 0;
              return compareNames(listing.nameAt(a), listing.nameAt(b), false) < 0;
            });
  return listing;
}

std::string_view DirectoryListing::nameAt(std::uint32_t offset) const {
  return std::string_view(names_.data() + offset + 1, static_cast<unsigned char>(names_[offset]));
}

std::string_view DirectoryListing::exactMatch(std::string_view name) const {
  auto at = std::lower_bound(exact_.begin(), exact_.end(), name,
                             [this](std::uint32_t offset, std::string_view wanted) {
                               return compareNames(nameAt(offset), wanted, false) < 0;
                             });
  if (at == exact_.end() || nameAt(*at) != name) return {};
  return nameAt(*at);
}

bool DirectoryListing::holdsExactly(std::string_view name) const {
  return !name.empty() && !exactMatch(name).empty();
}

std::string_view DirectoryListing::find(std::string_view name) const {
  if (name.empty() || name.find('\0') != std::string_view::npos) return {};
  if (std::string_view exact = exactMatch(name); !exact.empty()) return exact;
  auto at = std::lower_bound(folded_.begin(), folded_.end(), name,
                             [this](std::uint32_t offset, std::string_view wanted) {
                               return compareNames(nameAt(offset), wanted, true) < 0;
                             });
  if (at == folded_.end() || compareNames(nameAt(*at), name, true) != 0) return {};
  return nameAt(*at);
}

std::shared_ptr<const DirectoryListing> listDirectory(std::string_view hostDirectory) {
  if (hostDirectory.find('\0') != std::string_view::npos) return nullptr;
  const DirectoryLookup& dir = lookUpDirectory(hostDirectory);
  if (dir.error != 0) return nullptr;
  return listingOf(dir.path);
}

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

PathReport reportHostPath(std::string_view hostPath) {
  PathReport report;
  if (startsWithDrive(hostPath) && !driveRoot(hostPath[0])) {
    report.unmappedDrive = base::upperAscii(hostPath[0]);
    return report;
  }
  SplitPath split = splitLast(hostPath);
  const DirectoryLookup& dir = lookUpDirectory(split.directory);
  if (dir.error == 0) {
    report.linuxPath = resolveHostPath(hostPath).path;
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

bool fileExists(std::string_view hostPath) { return existsIn(hostPath, true); }

bool plainFileExists(std::string_view hostPath) { return existsIn(hostPath, false); }

void forgetDirectoryCache() { pathCache().forget(); }

}  // namespace platform
