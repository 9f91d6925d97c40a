// The files one run reads and the files it writes, and the rule that keeps them apart: no
// output may be an input or another output. The run and --check ask the same question.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/run_settings.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/host_main_record.h"
#include "platform/host_files.h"

namespace run {

struct RunFile {
  std::string role;      // "the list", "the areas file", "UTILS.DIR": for the message
  std::string hostPath;  // as the configuration or the command line names it
  /// A link at the name leads to the file used. The swap file and the .BKP are made anew
  /// at their names, a link there removed or refused, never followed.
  bool followsLinks = true;
};

struct RunFiles {
  std::vector<RunFile> inputs;
  std::vector<RunFile> outputs;
};

/// Everything a run with these settings reads (the areas' .DIRs those given) and writes:
/// the list, its UTF-8 copy, web page and web site, the archive, the swap file and the .BKP.
RunFiles runFilesOf(const RunSettings& settings, const hostfiles::HostMainRecord& host,
                    const std::vector<hostfiles::AreaEntry>& areas);

/// The first output that is an input or another output, said in one line naming both; none
/// when they all lie apart. Paths are compared by where they lie (directory and name) and,
/// where both follow links, by the file they lead to (device and inode).
std::optional<std::string> fileClash(platform::HostFiles& disk, const RunFiles& files);

}  // namespace run
