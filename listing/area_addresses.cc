#include "listing/area_addresses.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/ascii.h"
#include "hostfiles/file_base_record.h"
#include "hostfiles/record_file.h"
#include "hostfiles/share_mode.h"

namespace listing {
namespace {

struct Known {
  std::string dirName;  // letters folded
  std::string downloadPath;
};

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = base::lowerAscii(c);
  return out;
}

// FBASES.DAT's areas, each DirName and download path folded; none where it cannot be read.
std::vector<Known> fileBases(platform::HostFiles& files, const hostfiles::HostMainRecord& host) {
  std::vector<Known> known;
  hostfiles::RecordFile bases;
  if (hostfiles::openHostFile(files, bases, host.DataPath, "FBASES.DAT",
                              hostfiles::kFileBaseRecordSize, hostfiles::kShareReading) != 0) {
    return known;
  }
  std::array<std::uint8_t, hostfiles::kFileBaseRecordSize> bytes{};
  for (std::int32_t n = 0, count = bases.count(); n < count; ++n) {
    bases.readAt(n, bytes);
    hostfiles::FileBaseRecord base = hostfiles::decodeFileBaseRecord(bytes);
    known.push_back({folded(base.DirName.view()), folded(base.DownloadPath.view())});
  }
  return known;
}

// Eight hex digits of the text's FNV-1a hash: the same text, the same digits, on any machine.
std::string digitsOf(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", hash);
  return digits;
}

}  // namespace

namespace {

// The area's stem before the same area named twice is told apart.
std::string stemOf(const hostfiles::AreaEntry& area, const std::vector<Known>& bases,
                   const std::vector<hostfiles::AreaEntry>& areas) {
  std::string name = folded(area.DirName.view());
  std::string path = folded(area.DownloadPath.view());
  std::size_t sharing = 0, record = 0;
  for (std::size_t i = 0; i < bases.size(); ++i) {
    if (bases[i].dirName != name) continue;
    ++sharing;
    if (bases[i].downloadPath == path) record = i + 1;
  }
  if (sharing >= 2 && record != 0) return name + ".r" + std::to_string(record);
  bool sharedInAreas = std::any_of(areas.begin(), areas.end(), [&](const auto& other) {
    return &other != &area && folded(other.DirName.view()) == name;
  });
  if (sharing < 2 && !sharedInAreas) return name;
  return name + ".p" + digitsOf(path);
}

}  // namespace

std::vector<std::string> areaPageStems(platform::HostFiles& files,
                                       const hostfiles::HostMainRecord& host,
                                       const std::vector<hostfiles::AreaEntry>& areas) {
  std::vector<Known> bases = fileBases(files, host);
  std::vector<std::string> stems;
  for (const hostfiles::AreaEntry& area : areas) stems.push_back(stemOf(area, bases, areas));
  // The same area named twice in the areas file: nothing tells the two apart but their
  // order, and each needs pages of its own.
  std::vector<std::string> named = stems;
  for (std::size_t i = 0; i < stems.size(); ++i) {
    long seen = std::count(named.begin(), named.begin() + static_cast<std::ptrdiff_t>(i), named[i]);
    if (seen > 0) stems[i] += ".d" + std::to_string(seen + 1);
  }
  return stems;
}

std::string areaPageName(const std::string& stem, int page) {
  return page > 1 ? stem + "." + std::to_string(page) : stem;
}

}  // namespace listing
