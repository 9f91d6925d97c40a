// The files one run reads and the files it writes, and the rule that keeps them apart: no
// output may be an input or another output. The run and --check ask the same question.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/run_settings.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/host_main_record.h"
#include "listing/download_directory.h"
#include "platform/host_files.h"

namespace run {

/// The swap file, made in the working directory as DOS's VORN made it.
inline constexpr const char* kSwapFileName = "VORNSWAP.$$$";
/// Its path from the root, for the messages: from cron the working directory is anybody's
/// guess.
std::string swapFilePath();

struct RunFile {
  std::string role;      // "the list", "the areas file", "UTILS.DIR": for the message
  std::string hostPath;  // as the configuration or the command line names it
  /// A link at the name leads to the file used. The swap file and the .BKP are made anew
  /// at their names, a link there removed or refused, never followed.
  bool followsLinks = true;
  /// An area's .DIR: the run opens each one as it lists its area, and the open's own look
  /// at the file tells which file it is; see fileClash.
  bool areaDir = false;
  /// The web site: a directory, replaced with everything in it.
  bool directory = false;
};

struct RunFiles {
  std::vector<RunFile> inputs;
  std::vector<RunFile> outputs;
  /// The areas' download directories, whose files the board offers its callers: no output
  /// lies in one or is one of their files by another name.
  std::vector<RunFile> downloadDirectories;
};

/// An area's .DIR as a file of the run's.
RunFile areaDirFile(const hostfiles::AreaEntry& area, const hostfiles::HostMainRecord& host);

/// Everything a run with these settings reads (the areas' .DIRs those given), with the
/// outputs it writes (OutputSet::files).
RunFiles runFilesOf(const RunSettings& settings, const hostfiles::HostMainRecord& host,
                    const std::vector<hostfiles::AreaEntry>& areas, std::vector<RunFile> outputs);

/// A file of the run's with where it lies and what it leads to.
struct IdentifiedFile {
  const RunFile* file;
  platform::PathIdentity identity;
};
/// The outputs that are files already, with the file each leads to: what an area's .DIR is
/// compared with once it is open.
using ExistingOutputs = std::vector<IdentifiedFile>;

/// The first output that is an input or another output, is a file of a download directory
/// by another name (a hard link), lies in the web site's directory (which the
/// run replaces with everything in it), or a site's directory that holds an input, a
/// download directory or the working directory: said in one line naming both; none when
/// they all lie apart. Paths are compared by where they lie (directory and name) and,
/// where both follow links, by the file they lead to (device and inode). Given existing,
/// the areas' .DIRs are compared here only by where they lie, unless a name there is alike:
/// which file each leads to is left for areaDirClash, with the outputs put in existing (they
/// point into files), so that a board of many areas costs no look at each .DIR beforehand.
std::optional<std::string> fileClash(platform::HostFiles& disk, const RunFiles& files,
                                     ExistingOutputs* existing = nullptr);

/// The site's directory is one the run may replace (platform::siteProblem): a link of
/// another user's there ends the run as run-time error 5, a directory of anything else as
/// the fatal error that says so.
void requireReplaceableSite(platform::HostFiles& disk, const std::string& siteName);

/// A directory an output lies in (where its name is, or where its link leads).
struct OutputDirectory {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  const RunFile* file = nullptr;
};
/// Every directory the outputs lie in: what each area's download directory is compared with
/// once it is listed.
std::vector<OutputDirectory> outputDirectories(platform::HostFiles& disk, const RunFiles& files);

/// The output that lies in the area's download directory (as listed for the area), where
/// the board would offer it to the callers or it would replace a file they download, said in
/// one line naming both; none when there is none.
std::optional<std::string> downloadDirClash(platform::HostFiles& disk,
                                            const hostfiles::AreaEntry& area,
                                            const listing::DownloadDirectory& downloads,
                                            const std::vector<OutputDirectory>& outputs);

/// The clash of an area's .DIR, open, with an output the run writes; none when there is none.
std::optional<std::string> areaDirClash(platform::HostFiles& disk, const hostfiles::AreaEntry& area,
                                        const hostfiles::HostMainRecord& host,
                                        const platform::FileStamp& opened,
                                        const ExistingOutputs& existing);

}  // namespace run
