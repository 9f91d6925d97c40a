#include "run/run_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>

#include "base/ascii.h"
#include "base/file_name.h"
#include "hostfiles/record_file.h"
#include "platform/directory_replacement.h"
#include "platform/file_problem.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/replacement.h"
#include "post/dir_update.h"
#include "run/board_files.h"

namespace run {
namespace {

// A .DIR of an area can be the same entry as an output only where the names are alike, with
// letters folded: only then is it looked at now.
bool nameAlike(const platform::PathIdentity& place, const std::vector<IdentifiedFile>& outputs) {
  for (const IdentifiedFile& output : outputs) {
    if (place.directoryDevice == output.identity.directoryDevice &&
        place.directoryInode == output.identity.directoryInode &&
        base::sameFolded(place.name, output.identity.name)) {
      return true;
    }
  }
  return false;
}

// Each file's identity; where outputs are given, an area's .DIR only where it lies.
std::vector<IdentifiedFile> identify(platform::HostFiles& disk, const std::vector<RunFile>& files,
                                     platform::DirectoryIdentities& directories,
                                     const std::vector<IdentifiedFile>* outputs = nullptr) {
  std::vector<IdentifiedFile> found;
  for (const RunFile& file : files) {
    if (file.hostPath == "-") continue;  // standard output: see fileClash
    std::optional<platform::PathIdentity> identity;
    if (outputs != nullptr && file.areaDir) {
      identity = disk.placeOf(file.hostPath, directories);
      if (identity && nameAlike(*identity, *outputs)) {
        identity = disk.identityOf(file.hostPath, directories);
      }
    } else {
      identity = disk.identityOf(file.hostPath, directories);
    }
    // A path whose directory is not there clashes with nothing: using it fails on its own.
    if (identity) found.push_back({&file, *identity});
  }
  return found;
}

// A character device (/dev/null, a terminal) is no file that one output could overwrite for
// another. A FIFO is: its reader would get the two outputs' bytes mixed.
bool bothCharacterDevices(platform::HostFiles& disk, const RunFile& one, const RunFile& other) {
  auto device = [&disk](const RunFile& file) {
    platform::HostPath resolved = disk.resolve(file.hostPath);
    struct stat st {};
    return resolved.error == 0 && stat(resolved.path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
  };
  return device(one) && device(other);
}

bool clash(const IdentifiedFile& a, const IdentifiedFile& b) {
  return a.identity.sameEntry(b.identity) ||
         (a.file->followsLinks && b.file->followsLinks && a.identity.sameFile(b.identity));
}

std::string placedLine(platform::HostFiles& disk, const RunFile& file, std::string_view how,
                       const RunFile& other) {
  return platform::namedPath(disk, file.hostPath) + " (" + file.role + ") " + std::string(how) +
         " " + platform::namedPath(disk, other.hostPath) + " (" + other.role + ")";
}

std::string clashLine(platform::HostFiles& disk, const RunFile& output, const RunFile& other) {
  return placedLine(disk, output, "is the same file as", other);
}

// An output that is an input or another output, by where it lies or the file it leads to.
std::optional<std::string> sameFileClash(platform::HostFiles& disk,
                                         const std::vector<IdentifiedFile>& inputs,
                                         const std::vector<IdentifiedFile>& outputs) {
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    for (const IdentifiedFile& in : inputs) {
      if (clash(in, outputs[o])) return clashLine(disk, *outputs[o].file, *in.file);
    }
    for (std::size_t other = 0; other < o; ++other) {
      if (clash(outputs[other], outputs[o]) &&
          !bothCharacterDevices(disk, *outputs[other].file, *outputs[o].file)) {
        return clashLine(disk, *outputs[o].file, *outputs[other].file);
      }
    }
  }
  return std::nullopt;
}

// Two outputs that both go to standard output ("-") would be mixed there.
std::optional<std::string> bothOnStandardOutput(const std::vector<RunFile>& outputs) {
  const RunFile* onStandardOutput = nullptr;
  for (const RunFile& output : outputs) {
    if (output.hostPath != "-") continue;
    if (onStandardOutput != nullptr) {
      return output.role + " and " + onStandardOutput->role + " would both go to standard output";
    }
    onStandardOutput = &output;
  }
  return std::nullopt;
}

// A directory as the file system knows it.
struct DirectoryKey {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const DirectoryKey&) const = default;
};

std::optional<DirectoryKey> keyOf(const std::string& linuxPath) {
  struct stat st {};
  if (stat(linuxPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return DirectoryKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string realPath(const std::string& linuxPath) {
  char* real = realpath(linuxPath.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string path = real;
  std::free(real);
  return path;
}

// The directories a file at the Linux path is in: the one its name lies in and, where the
// name is a link, the one it leads into.
std::vector<std::string> directoriesOf(const std::string& linuxPath) {
  std::vector<std::string> found{platform::linuxDirectoryOf(linuxPath)};
  std::string real = realPath(linuxPath);
  if (!real.empty()) found.push_back(platform::linuxDirectoryOf(real));
  return found;
}

// The directory is the one of key or lies somewhere below it; one not there yet is where
// its nearest parent that is there lies.
bool atOrBelow(std::string directory, const DirectoryKey& key) {
  std::string real;
  while ((real = realPath(directory)).empty()) {
    if (directory == "/" || directory == ".") return false;
    directory = platform::linuxDirectoryOf(directory);
  }
  for (;; real = platform::linuxDirectoryOf(real)) {
    if (keyOf(real) == key) return true;
    if (real == "/") return false;
  }
}

struct KnownDirectory {
  const RunFile* file;
  std::string linuxPath;
  DirectoryKey key;
};

std::vector<KnownDirectory> downloadDirectoriesOf(platform::HostFiles& disk,
                                                  const std::vector<RunFile>& directories) {
  std::vector<KnownDirectory> found;
  for (const RunFile& directory : directories) {
    platform::HostPath resolved = disk.resolve(directory.hostPath);
    if (resolved.error != 0) continue;
    std::optional<DirectoryKey> key = keyOf(resolved.path);
    if (!key) continue;
    bool known = std::any_of(found.begin(), found.end(),
                             [&](const KnownDirectory& d) { return d.key == *key; });
    if (!known) found.push_back({&directory, resolved.path, *key});
  }
  return found;
}

// The name under which the directory holds the inode, if it does.
std::optional<std::string> nameOfInode(const std::string& directory, ino_t inode) {
  DIR* d = opendir(directory.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> name;
  while (dirent* entry = readdir(d)) {
    if (entry->d_ino == inode) {
      name = entry->d_name;
      break;
    }
  }
  closedir(d);
  return name;
}

// A file the board offers its callers is no output's to replace by another name (a hard
// link). Where each output lies is compared with each download directory as it is listed
// (downloadDirClash); only an output with a second name sends this look at every one first.
using LinkedOutputs = std::vector<std::pair<const RunFile*, struct stat>>;

// The outputs that are regular files with more than one name.
LinkedOutputs linkedOutputs(platform::HostFiles& disk, const std::vector<RunFile>& outputs) {
  LinkedOutputs linked;
  for (const RunFile& output : outputs) {
    if (output.hostPath == "-") continue;
    platform::HostPath resolved = disk.resolve(output.hostPath);
    struct stat st {};
    if (resolved.error == 0 && stat(resolved.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_nlink > 1) {
      linked.emplace_back(&output, st);
    }
  }
  return linked;
}

std::optional<std::string> hardLinkClash(platform::HostFiles& disk, const RunFiles& files) {
  LinkedOutputs linked = linkedOutputs(disk, files.outputs);
  if (linked.empty()) return std::nullopt;
  for (const KnownDirectory& download : downloadDirectoriesOf(disk, files.downloadDirectories)) {
    for (const auto& [output, st] : linked) {
      if (download.key.device != static_cast<std::uint64_t>(st.st_dev)) continue;
      if (std::optional<std::string> name = nameOfInode(download.linuxPath, st.st_ino)) {
        return placedLine(disk, *output, "is " + *name + " of", *download.file);
      }
    }
  }
  return std::nullopt;
}

// The site's directory and what it is asked of the others: whether a directory lies in it,
// each directory looked at once.
class SiteDirectory {
 public:
  explicit SiteDirectory(const DirectoryKey& key) : key_(key) {}
  bool holds(const std::string& directory) {
    auto [at, added] = below_.try_emplace(directory, false);
    if (added) at->second = atOrBelow(directory, key_);
    return at->second;
  }
  // The first of the files that lies in it, where its name is or where its link leads.
  const RunFile* firstIn(platform::HostFiles& disk, const std::vector<RunFile>& files,
                         const RunFile* besides) {
    for (const RunFile& file : files) {
      if (&file == besides || file.hostPath == "-") continue;
      platform::HostPath place = disk.resolve(file.hostPath);
      if (place.error != 0) continue;
      for (const std::string& directory : directoriesOf(place.path)) {
        if (holds(directory)) return &file;
      }
    }
    return nullptr;
  }

 private:
  DirectoryKey key_;
  std::map<std::string, bool> below_;
};

// The site is replaced with everything in it: nothing else of the run's may lie there.
std::optional<std::string> siteClash(platform::HostFiles& disk, const RunFiles& files) {
  auto site = std::find_if(files.outputs.begin(), files.outputs.end(),
                           [](const RunFile& output) { return output.directory; });
  if (site == files.outputs.end()) return std::nullopt;
  platform::HostPath resolved = disk.resolve(site->hostPath);
  std::string path = resolved.path;
  // Another user's link is refused as the site is made.
  if (resolved.error != 0 || platform::followOwnLink(path) != 0) return std::nullopt;
  std::optional<DirectoryKey> key = keyOf(path);
  if (!key) return std::nullopt;
  SiteDirectory directory(*key);
  if (const RunFile* output = directory.firstIn(disk, files.outputs, &*site)) {
    return placedLine(disk, *output, "lies in", *site);
  }
  if (const RunFile* input = directory.firstIn(disk, files.inputs, nullptr)) {
    return placedLine(disk, *site, "holds", *input);
  }
  for (const KnownDirectory& download : downloadDirectoriesOf(disk, files.downloadDirectories)) {
    if (directory.holds(download.linuxPath)) {
      return placedLine(disk, *site, "holds", *download.file);
    }
  }
  if (atOrBelow(".", *key)) {
    return platform::namedPath(disk, site->hostPath) + " (" + site->role +
           ") holds the working directory";
  }
  return std::nullopt;
}

}  // namespace

std::string swapFilePath() {
  std::unique_ptr<char, decltype(&std::free)> here(getcwd(nullptr, 0), &std::free);
  if (here == nullptr) return kSwapFileName;
  std::string directory = here.get();
  return (directory == "/" ? "" : directory) + "/" + kSwapFileName;
}

RunFile areaDirFile(const hostfiles::AreaEntry& area, const hostfiles::HostMainRecord& host) {
  Text dirName = joinText({area.DirName, ".DIR"});
  return {dirName.str(), hostfiles::hostFilePath(areaDirDirectory(area, host), dirName).str(), true,
          true};
}

namespace {

// Each area's .DIR, which the run reads, and its download directory, whose files it offers.
void addAreas(RunFiles& files, const std::vector<hostfiles::AreaEntry>& areas,
              const hostfiles::HostMainRecord& host) {
  for (const hostfiles::AreaEntry& area : areas) {
    files.inputs.push_back(areaDirFile(area, host));
    std::string_view download = base::splitLast(area.DownloadPath.view()).directory;
    if (!download.empty()) {
      files.downloadDirectories.push_back(
          {"the download directory of " + joinText({area.DirName, ".DIR"}).str(),
           std::string(download)});
    }
  }
}

}  // namespace

RunFiles runFilesOf(const RunSettings& settings, const hostfiles::HostMainRecord& host,
                    const std::vector<hostfiles::AreaEntry>& areas, std::vector<RunFile> outputs) {
  RunFiles files;
  auto input = [&](std::string role, std::string_view path) {
    if (!path.empty()) files.inputs.push_back({std::move(role), std::string(path)});
  };
  input("the configuration", settings.configFileName.view());
  input("QUENDRAL.DAT", hostfiles::hostFilePath(settings.hostPath, "QUENDRAL.DAT").view());
  input("FBASES.DAT", hostfiles::hostFilePath(host.DataPath, "FBASES.DAT").view());
  input("EXTENDED.DAT", hostfiles::hostFilePath(host.DataPath, "EXTENDED.DAT").view());
  input("the areas file", settings.areasFileName.view());
  input("the header file", settings.headerFileName.view());
  input("the footer file", settings.footerFileName.view());
  addAreas(files, areas, host);
  if (settings.updateDir) {
    post::DirFiles dir = post::dirFilesOf(settings, host);
    input(dir.dirName.str() + ", which gets the list's entry", dir.dirPath);
  }
  files.outputs = std::move(outputs);
  return files;
}

std::optional<std::string> fileClash(platform::HostFiles& disk, const RunFiles& files,
                                     ExistingOutputs* existing) {
  if (std::optional<std::string> both = bothOnStandardOutput(files.outputs)) return both;
  platform::DirectoryIdentities directories;
  std::vector<IdentifiedFile> outputs = identify(disk, files.outputs, directories);
  std::vector<IdentifiedFile> inputs =
      identify(disk, files.inputs, directories, existing != nullptr ? &outputs : nullptr);
  if (existing != nullptr) {
    existing->clear();
    std::copy_if(outputs.begin(), outputs.end(), std::back_inserter(*existing),
                 [](const IdentifiedFile& o) { return o.identity.exists && o.file->followsLinks; });
  }
  if (std::optional<std::string> same = sameFileClash(disk, inputs, outputs)) return same;
  if (std::optional<std::string> linked = hardLinkClash(disk, files)) return linked;
  return siteClash(disk, files);
}

void requireReplaceableSite(platform::HostFiles& disk, const std::string& siteName) {
  platform::HostPath site = disk.resolve(siteName);
  if (site.error != 0) return;  // making it fails with its own reason
  if (platform::followOwnLink(site.path) != 0) {
    platform::ioFailure(
        5, "creating " + platform::fileProblem(disk, siteName, platform::FileUse::create, 5));
  }
  if (std::optional<std::string> problem = platform::siteProblem(site.path)) {
    platform::fatalError("The web site's directory holds files vorn did not make.",
                         platform::namedPath(disk, siteName) + ": " + *problem);
  }
}

std::vector<OutputDirectory> outputDirectories(platform::HostFiles& disk, const RunFiles& files) {
  std::vector<OutputDirectory> found;
  for (const RunFile& output : files.outputs) {
    if (output.hostPath == "-") continue;
    platform::HostPath resolved = disk.resolve(output.hostPath);
    if (resolved.error != 0) continue;
    for (const std::string& directory : directoriesOf(resolved.path)) {
      if (std::optional<DirectoryKey> key = keyOf(directory)) {
        found.push_back({key->device, key->inode, &output});
      }
    }
  }
  return found;
}

std::optional<std::string> downloadDirClash(platform::HostFiles& disk,
                                            const hostfiles::AreaEntry& area,
                                            const listing::DownloadDirectory& downloads,
                                            const std::vector<OutputDirectory>& outputs) {
  std::optional<std::pair<std::uint64_t, std::uint64_t>> listed = downloads.identity();
  if (!listed) return std::nullopt;
  for (const OutputDirectory& output : outputs) {
    if (output.device == listed->first && output.inode == listed->second) {
      RunFile directory{"the download directory of " + joinText({area.DirName, ".DIR"}).str(),
                        std::string(base::splitLast(area.DownloadPath.view()).directory)};
      return placedLine(disk, *output.file, "lies in", directory);
    }
  }
  return std::nullopt;
}

std::optional<std::string> areaDirClash(platform::HostFiles& disk, const hostfiles::AreaEntry& area,
                                        const hostfiles::HostMainRecord& host,
                                        const platform::FileStamp& opened,
                                        const ExistingOutputs& existing) {
  for (const IdentifiedFile& output : existing) {
    if (output.identity.device == opened.device && output.identity.inode == opened.inode) {
      return clashLine(disk, *output.file, areaDirFile(area, host));
    }
  }
  return std::nullopt;
}

}  // namespace run
