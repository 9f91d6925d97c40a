#include "run/run_files.h"

#include <algorithm>
#include <iterator>

#include "base/ascii.h"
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

bool clash(const IdentifiedFile& a, const IdentifiedFile& b) {
  return a.identity.sameEntry(b.identity) ||
         (a.file->followsLinks && b.file->followsLinks && a.identity.sameFile(b.identity));
}

std::string clashLine(platform::HostFiles& disk, const RunFile& output, const RunFile& other) {
  return platform::namedPath(disk, output.hostPath) + " (" + output.role +
         ") is the same file as " + platform::namedPath(disk, other.hostPath) + " (" + other.role +
         ")";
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

}  // namespace

RunFile areaDirFile(const hostfiles::AreaEntry& area, const hostfiles::HostMainRecord& host) {
  Text dirName = joinText({area.DirName, ".DIR"});
  return {dirName.str(), hostfiles::hostFilePath(areaDirDirectory(area, host), dirName).str(), true,
          true};
}

RunFiles runFilesOf(const RunSettings& settings, const hostfiles::HostMainRecord& host,
                    const std::vector<hostfiles::AreaEntry>& areas) {
  RunFiles files;
  auto input = [&](std::string role, std::string_view path) {
    if (!path.empty()) files.inputs.push_back({std::move(role), std::string(path)});
  };
  auto output = [&](std::string role, std::string_view path, bool followsLinks = true) {
    if (!path.empty()) files.outputs.push_back({std::move(role), std::string(path), followsLinks});
  };
  input("the configuration", settings.configFileName.view());
  input("QUENDRAL.DAT", hostfiles::hostFilePath(settings.hostPath, "QUENDRAL.DAT").view());
  input("FBASES.DAT", hostfiles::hostFilePath(host.DataPath, "FBASES.DAT").view());
  input("EXTENDED.DAT", hostfiles::hostFilePath(host.DataPath, "EXTENDED.DAT").view());
  input("the areas file", settings.areasFileName.view());
  input("the header file", settings.headerFileName.view());
  input("the footer file", settings.footerFileName.view());
  for (const hostfiles::AreaEntry& area : areas) files.inputs.push_back(areaDirFile(area, host));
  // "-", standard output: where an empty line 2 sends the list, and --utf8=- or --html=-
  // a copy.
  output("the list", settings.listFileName.empty() ? "-" : settings.listFileName.view());
  output("the UTF-8 copy", settings.utf8CopyName);
  output("the web page", settings.webPageName);
  output("the web site", settings.webSiteName);
  if (settings.compressList) {
    output("the archive", settings.archiveName.view());
    output("the swap file", "VORNSWAP.$$$", false);
  }
  if (settings.updateDir) {
    post::DirFiles dir = post::dirFilesOf(settings, host);
    input(dir.dirName.str() + ", which gets the list's entry", dir.dirPath);
    output(dir.backupName.str() + ", the .DIR's new copy", dir.backupPath, false);
  }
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
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    for (const IdentifiedFile& in : inputs) {
      if (clash(in, outputs[o])) return clashLine(disk, *outputs[o].file, *in.file);
    }
    for (std::size_t other = 0; other < o; ++other) {
      if (clash(outputs[other], outputs[o])) {
        return clashLine(disk, *outputs[o].file, *outputs[other].file);
      }
    }
  }
  return std::nullopt;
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
