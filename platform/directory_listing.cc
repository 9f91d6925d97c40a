#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/ascii.h"
#include "base/words.h"
#include "platform/dos_error.h"
#include "platform/process.h"
#include "platform/retrying.h"

namespace platform {

namespace {

// A descriptor of the directory, or -1. Only a directory that may be searched but not read
// is judged by exact names; one that could not be read for want of descriptors or memory
// would make present files look absent: the run ends instead, and nothing of it is kept.
int openDirectory(const std::string& directory, bool* missing) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) {
    ioFailure(dosErrorOf(errno));
  }
  if (fd < 0 && missing != nullptr) *missing = errno == ENOENT || errno == ENOTDIR;
  return fd;
}

}  // namespace

std::size_t DirectoryListing::take(const char* entries, std::size_t size) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < size;) {
    const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
    at += entry->d_reclen;
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names_.push_back(static_cast<char>(name.size()));  // Linux names are at most 255
    names_.append(name);
    ++count;
  }
  return count;
}

DirectoryListing DirectoryListing::read(const std::string& directory, bool* missing) {
  DirectoryListing listing;
  listing.path_ = directory;
  // Read with getdents64 on a descriptor of our own: opendir() looks at every directory it
  // opens, and a look here says which directory it is and, for a large one, its size.
  int fd = openDirectory(directory, missing);
  if (fd < 0) return listing;
  listing.readable_ = true;
  struct stat identity {};
  if (fstat(fd, &identity) == 0) {
    listing.device_ = static_cast<std::uint64_t>(identity.st_dev);
    listing.inode_ = static_cast<std::uint64_t>(identity.st_ino);
  }
  std::size_t count = 0;
  alignas(dirent64) char entries[32768];
  ssize_t got = 0;
  bool first = true;
  while ((got = retrying([&] { return getdents64(fd, entries, sizeof entries); })) > 0) {
    // A directory that fills the first read has more to come: room for the whole listing
    // at once, from the size the directory has on disk, as growing block by block would
    // hold two copies at a time. Room never written to costs no memory.
    if (std::exchange(first, false) && got + 512 > static_cast<ssize_t>(sizeof entries) &&
        identity.st_size > 0) {
      listing.names_.reserve(
          static_cast<std::size_t>(std::min<off_t>(identity.st_size, off_t{64} << 20)));
    }
    count += listing.take(entries, static_cast<std::size_t>(got));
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
  return base::forEachWordOf(size, [&](std::size_t at, std::uint64_t) {
    return each(base::loadWord(a + at), base::loadWord(b + at));
  });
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
    std::memcpy(bytes, name.data(), name.size());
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
  // A slot keeps the offset plus one in 32 bits: a block of names that large cannot be
  // indexed.
  if (end >= 0xFFFFFFFFu) ioFailure(dosErrorOf(ENOMEM));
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
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(offset + 1);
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
    std::uint32_t offset = slots_[slot] - 1;
    Likeness alike = likeness(offset, wanted);
    if (alike == Likeness::unlike) continue;
    if (!visit(nameAt(offset), alike == Likeness::exact)) return;
  }
}

void DirectoryListing::forEachName(const std::function<void(std::string_view)>& visit) const {
  for (std::uint32_t slot : slots_) {
    if (slot != 0) visit(nameAt(slot - 1));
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

}  // namespace platform
