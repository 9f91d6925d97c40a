#include "platform/dos_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/short_copy.h"
#include "base/words.h"
#include "platform/dos_error.h"
#include "platform/process.h"
#include "platform/retrying.h"

namespace platform {
namespace {

struct DirectoryLookup {
  std::string path;  // Linux directory, "." for the current one
  int error = 0;
  // On failure, for telling the sysop: the Linux path as far as it exists with the rest as
  // given, and the first directory that does not exist (empty for a drive not mapped).
  std::string reached;
  std::string missing;
};

// Host directory texts and where they led: each of a path's parents is kept too.
using KnownDirectories = std::unordered_map<std::string, DirectoryLookup>;

DirectoryLookup walkDirectory(std::string_view dirText, KnownDirectories& known);

// What the process has learnt of the file system: which Linux directory each host directory
// text led to, and the listings of the directories used last. Every open, test and listing
// goes through it, the tests' and the child's changes end it with forget(): one instance for
// the process, made on first use.
class PathCache {
 public:
  /// Null when asked only of a directory and dir is none (missing, or no directory).
  std::shared_ptr<const DirectoryListing> listing(const std::string& dir,
                                                  bool onlyDirectory = false) {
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

  const DirectoryLookup& directory(std::string_view dirText) {
    std::string key(dirText);
    auto found = directories_.find(key);
    if (found != directories_.end()) return found->second;
    DirectoryLookup lookup = walkDirectory(dirText, directories_);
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
  KnownDirectories directories_;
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

bool isDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The real name of the entry of dir that name stands for, or empty when there is none. When
// asked, whether it is a directory (following links), told by the same look at it.
std::string findEntry(const std::string& dir, std::string_view name,
                      bool* isDirectoryEntry = nullptr) {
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
  std::shared_ptr<const DirectoryListing> listing = listingOf(dir);
  // A directory we may search but not list has only the exact name, tried above.
  if (!listing->readable()) return std::string();
  if (listing->holdsExactly(name)) return found(name, nullptr);  // a link that leads nowhere
  std::string_view entry = listing->find(name);
  return entry.empty() ? std::string() : found(entry, nullptr);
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

DirectoryLookup walkDirectory(std::string_view dirText, KnownDirectories& known) {
  std::string current = ".";
  std::string_view rest = dirText;
  std::size_t offset = 0;  // of rest in dirText
  bool driveChecked = true;
  if (startsWithDrive(rest)) {
    std::optional<std::string> root = driveRoot(rest[0]);
    if (!root) return {"", 3, "", ""};
    current = *root;
    rest.remove_prefix(2);
    offset = 2;
    driveChecked = false;
  } else if (!rest.empty() && isDirectorySeparator(rest[0])) {
    // The root of the current drive: on Linux there is one root.
    current = "/";
  }
  // The walk goes on from the longest part of the path resolved before: the areas of a
  // board mostly share their parents (C:\FILES\...), each of which is then asked once.
  std::size_t start = 0;
  for (std::size_t cut = rest.size(); cut > 0; --cut) {
    if (!isDirectorySeparator(rest[cut - 1])) continue;
    auto found = known.find(std::string(dirText.substr(0, offset + cut)));
    if (found != known.end() && found->second.error == 0) {
      current = found->second.path;
      start = cut;
      driveChecked = true;
      break;
    }
  }
  if (!driveChecked && !isDirectory(current)) {
    std::string reached = current + "/" + std::string(rest);
    for (char& c : reached) c = c == '\\' ? '/' : c;
    return {"", 3, reached, current};
  }
  bool walked = start > 0;
  while (start < rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !isDirectorySeparator(rest[end])) ++end;
    std::string_view component = rest.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    bool isDirectoryEntry = false;
    std::string entry = findEntry(current, component, &isDirectoryEntry);
    if (entry.empty() || !isDirectoryEntry) {
      std::string missing = joinLinux(current, entry.empty() ? component : entry);
      std::string reached = missing;
      if (start < rest.size()) reached += "/" + std::string(rest.substr(start));
      for (char& c : reached) c = c == '\\' ? '/' : c;
      return {"", 3, reached, missing};
    }
    current = joinLinux(current, entry);
    walked = true;
    if (end < rest.size()) {
      known.try_emplace(std::string(dirText.substr(0, offset + end + 1)),
                        DirectoryLookup{current, 0, "", ""});
    }
  }
  if (!walked && !isDirectory(current)) return {"", 3, current, current};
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

DirectoryListing DirectoryListing::read(const std::string& directory, bool* missing) {
  DirectoryListing listing;
  listing.path_ = directory;
  // Read with getdents64 on a descriptor of our own: opendir() looks at every directory it
  // opens, and only a large one needs a look here, to size its listing.
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Only a directory that may be searched but not read is judged by exact names; one that
  // could not be read for want of descriptors or memory would make present files look
  // absent: the run ends instead, and nothing of it is kept.
  if (fd < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) {
    ioFailure(dosErrorOf(errno));
  }
  if (fd < 0 && missing != nullptr) *missing = errno == ENOENT || errno == ENOTDIR;
  if (fd < 0) return listing;
  listing.readable_ = true;
  std::size_t count = 0;
  alignas(dirent64) char entries[32768];
  ssize_t got = 0;
  bool first = true;
  while ((got = retrying([&] { return getdents64(fd, entries, sizeof entries); })) > 0) {
    // A directory that fills the first read has more to come: room for the whole listing
    // at once, from the size the directory has on disk, as growing block by block would
    // hold two copies at a time. Room never written to costs no memory.
    struct stat st {};
    if (std::exchange(first, false) && got + 512 > static_cast<ssize_t>(sizeof entries) &&
        fstat(fd, &st) == 0 && st.st_size > 0) {
      listing.names_.reserve(
          static_cast<std::size_t>(std::min<off_t>(st.st_size, off_t{64} << 20)));
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      listing.names_.push_back(static_cast<char>(name.size()));  // Linux names are at most 255
      listing.names_.append(name);
      ++count;
    }
  }
  int failure = got < 0 ? errno : 0;
  ::close(fd);
  if (failure != 0) ioFailure(dosErrorOf(failure));
  listing.index(count);
  return listing;
}

namespace {

// Names are compared and hashed eight bytes at a step: whole words from the start, the last
// word ending where the name ends (so overlapping the one before it), and a name shorter than
// a word as one word with the bytes past its end cleared. Each is read from a place with at
// least a word to give from its start on (the listing's block ends in padding, a wanted name
// is copied into room of its own).
constexpr std::size_t kPadding = 8;

// each(word of a, word of b) for the words that cover two names of the same size, until
// each says stop; false then.
template <typename Each>
bool forEachWordPair(const char* a, const char* b, std::size_t size, Each each) {
  if (size < 8)
    return each(base::firstBytes(base::loadWord(a), size),
                base::firstBytes(base::loadWord(b), size));
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    if (!each(base::loadWord(a + at), base::loadWord(b + at))) return false;
  }
  return each(base::loadWord(a + size - 8), base::loadWord(b + size - 8));
}

// A hash of the name with ASCII letters folded: names that fold alike share a probe chain.
std::uint32_t foldedHash(const char* name, std::size_t size) {
  std::uint64_t hash = size;
  forEachWordPair(name, name, size, [&](std::uint64_t word, std::uint64_t) {
    hash = (hash ^ base::lowerAscii8(word)) * 0x9E3779B97F4A7C15u;
    hash ^= hash >> 29;
    return true;
  });
  // The low bits pick the slot: every byte of the name must reach them.
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDu;
  hash ^= hash >> 33;
  return static_cast<std::uint32_t>(hash);
}

}  // namespace

// A name being looked up, in room of its own with the padding after it.
struct DirectoryListing::Wanted {
  explicit Wanted(std::string_view name) : size(name.size()) {
    base::copyShort(bytes, name.data(), name.size());
    std::memset(bytes + size, 0, kPadding);
    hash = foldedHash(bytes, size);
  }
  char bytes[255 + kPadding];
  std::size_t size;
  std::uint32_t hash;
};

DirectoryListing::Likeness DirectoryListing::likeness(std::uint32_t offset,
                                                      const Wanted& wanted) const {
  if (static_cast<unsigned char>(names_[offset]) != wanted.size) return Likeness::unlike;
  bool exact = true;
  bool alike = forEachWordPair(names_.data() + offset + 1, wanted.bytes, wanted.size,
                               [&](std::uint64_t x, std::uint64_t y) {
                                 if (x == y) return true;
                                 exact = false;
                                 return base::lowerAscii8(x) == base::lowerAscii8(y);
                               });
  if (!alike) return Likeness::unlike;
  return exact ? Likeness::exact : Likeness::folded;
}

void DirectoryListing::index(std::size_t count) {
  std::size_t end = names_.size();
  // A slot keeps the offset in 31 bits: a block of names that large cannot be indexed.
  if (end >= kAlikeFlag) ioFailure(dosErrorOf(ENOMEM));
  names_.append(kPadding, '\0');
  // At most half the slots taken: a probe rarely passes more than one other name.
  std::size_t size = 8;
  while (size < count * 2) size *= 2;
  slots_.assign(size, 0);
  tags_.assign(size, 0);
  std::size_t mask = size - 1;
  for (std::size_t offset = 0; offset < end;
       offset += 1 + static_cast<unsigned char>(names_[offset])) {
    Wanted name(nameAt(static_cast<std::uint32_t>(offset)));
    std::size_t slot = name.hash & mask;
    std::uint32_t alike = 0;
    for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
      // Names that fold alike are marked as such, so that a lookup that meets a name with
      // no such sibling may stop there.
      if (tags_[slot] == tagOf(name.hash) &&
          likeness((slots_[slot] & ~kAlikeFlag) - 1, name) != Likeness::unlike) {
        slots_[slot] |= kAlikeFlag;
        alike = kAlikeFlag;
      }
    }
    slots_[slot] = static_cast<std::uint32_t>(offset + 1) | alike;
    tags_[slot] = tagOf(name.hash);
  }
}

std::string_view DirectoryListing::nameAt(std::uint32_t offset) const {
  return std::string_view(names_.data() + offset + 1, static_cast<unsigned char>(names_[offset]));
}

template <typename Visit>
void DirectoryListing::forEachFoldedMatch(std::string_view name, Visit visit) const {
  if (slots_.empty() || name.empty() || name.size() > 255) return;  // no entry is named so
  Wanted wanted(name);
  std::size_t mask = slots_.size() - 1;
  std::uint8_t tag = tagOf(wanted.hash);
  for (std::size_t slot = wanted.hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    if (tags_[slot] != tag) continue;
    std::uint32_t offset = (slots_[slot] & ~kAlikeFlag) - 1;
    Likeness alike = likeness(offset, wanted);
    if (alike == Likeness::unlike) continue;
    if (!visit(nameAt(offset), alike == Likeness::exact) || (slots_[slot] & kAlikeFlag) == 0) {
      return;
    }
  }
}

void DirectoryListing::forEachName(const std::function<void(std::string_view)>& visit) const {
  for (std::uint32_t slot : slots_) {
    if (slot != 0) visit(nameAt((slot & ~kAlikeFlag) - 1));
  }
}

bool DirectoryListing::holdsExactly(std::string_view name) const {
  bool held = false;
  forEachFoldedMatch(name, [&](std::string_view, bool exact) {
    held = exact;
    return !held;
  });
  return held;
}

std::string_view DirectoryListing::find(std::string_view name) const {
  if (name.find('\0') != std::string_view::npos) return {};
  // The exact name, else the smallest real name of those that fold alike, so that the
  // choice does not depend on the order readdir happens to give.
  std::string_view best;
  forEachFoldedMatch(name, [&](std::string_view found, bool exact) {
    if (exact || best.empty() || found < best) best = found;
    return !exact;
  });
  return best;
}

std::shared_ptr<const DirectoryListing> listDirectory(std::string_view hostDirectory) {
  if (hostDirectory.find('\0') != std::string_view::npos) return nullptr;
  // The last directory as written first, opened without a look at it beforehand: a board's
  // download directories are mostly named as they are on disk, and there are many of them.
  std::string_view trimmed = hostDirectory;
  while (!trimmed.empty() && isDirectorySeparator(trimmed.back())) trimmed.remove_suffix(1);
  SplitPath split = splitLast(trimmed);
  if (!split.last.empty() && split.last != "." && split.last != "..") {
    const DirectoryLookup& parent = lookUpDirectory(split.directory);
    if (parent.error == 0) {
      if (auto listing = pathCache().listing(joinLinux(parent.path, split.last), true)) {
        return listing;
      }
    }
  }
  const DirectoryLookup& dir = lookUpDirectory(hostDirectory);
  if (dir.error != 0) return nullptr;
  return listingOf(dir.path);
}

HostPath resolveAsGiven(std::string_view hostPath) {
  HostPath result;
  if (hostPath.find('\0') != std::string_view::npos) {
    result.error = 3;
    return result;
  }
  SplitPath split = splitLast(hostPath);
  const DirectoryLookup& dir = lookUpDirectory(split.directory);
  result.error = dir.error;
  if (dir.error == 0 && !split.last.empty()) result.path = joinLinux(dir.path, split.last);
  return result;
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
