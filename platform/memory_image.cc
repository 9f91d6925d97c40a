/*
 * Presents the mappings of the running executable as one run of bytes, and separately reports free
 * disk space. programImage collects spans that point straight into live memory; size and copyOut
 * treat them as laid end to end in the kernel's order. Nothing is copied until copyOut, so it
 * yields the bytes as they stand at that moment.
 */
#include "platform/memory_image.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos_path.h"

namespace platform {

std::size_t MemoryImage::size() const {
  std::size_t total = 0;
  for (const auto& region : regions) total += region.size();
  return total;
}

// The mappings hold bytes that no object of the program owns (padding, the sanitizers'
// guard zones), so the copy is made byte by byte and kept out of the address checks.
__attribute__((no_sanitize("address"))) static void copyBytes(const std::uint8_t* from,
                                                              std::uint8_t* to, std::size_t count) {
  // Volatile keeps the compiler from turning the loop into a memcpy call, which the sanitizer
  // would check.
  const volatile std::uint8_t* source = from;
  for (std::size_t i = 0; i < count; ++i) to[i] = source[i];
}

void MemoryImage::copyOut(std::size_t offset, std::uint8_t* out, std::size_t count) const {
  for (const auto& region : regions) {
    if (count == 0) return;
    // With regions of 100 and 50 bytes, offset 90 and count 20 take 10 bytes from the first and 10
    // from the start of the second. Past the last region, out is left untouched.
    if (offset >= region.size()) {
      offset -= region.size();
      continue;
    }
    std::size_t take = std::min(count, region.size() - offset);
    copyBytes(region.data() + offset, out, take);
    out += take;
    count -= take;
    offset = 0;
  }
}

MemoryImage programImage() {
  MemoryImage image;
  char target[4096];
  ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
  if (length <= 0) return image;
  std::string executable(target, static_cast<std::size_t>(length));

  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // start-end perms offset dev inode path
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode, path;
    fields >> range >> perms >> offset >> device >> inode;
    // Takes the rest of the line, since a path may hold spaces; an anonymous mapping leaves it
    // empty and is passed over.
    std::getline(fields >> std::ws, path);
    if (path != executable || perms.empty() || perms[0] != 'r') continue;
    std::size_t dash = range.find('-');
    auto start = static_cast<std::uintptr_t>(std::stoull(range.substr(0, dash), nullptr, 16));
    auto end = static_cast<std::uintptr_t>(std::stoull(range.substr(dash + 1), nullptr, 16));
    image.regions.emplace_back(reinterpret_cast<const std::uint8_t*>(start), end - start);
  }
  return image;
}

std::int64_t freeDiskSpace(std::string_view hostPath) {
  std::string directory = ".";
  if (startsWithDrive(hostPath)) {
    std::optional<std::string> root = driveRoot(hostPath[0]);
    if (!root) return -1;
    directory = *root;
  }
  struct statvfs fs {};
  if (statvfs(directory.c_str(), &fs) != 0) return -1;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize.
  return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

}  // namespace platform
