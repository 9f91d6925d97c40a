/*
 * Builds the list of closures that test, before the outputs are installed, what packing the list
 * and updating the .DIR will need. Nothing is tested while the list is built: putOutputsInPlace
 * calls the closures in order between the outputs' finish and install. The closures hold
 * references to the files and the settings, so both must outlive the returned vector.
 */
#include "run/post_steps.h"

#include <string>

#include "hostfiles/file_record.h"
#include "hostfiles/record_file.h"
#include "hostfiles/share_mode.h"
#include "platform/file_problem.h"
#include "platform/process.h"
#include "post/dir_update.h"

namespace run {

namespace {

using Checks = std::vector<std::function<void()>>;

void addArchiverChecks(Checks& checks, platform::HostFiles& files, const RunSettings& settings) {
  checks.emplace_back([&settings] {
    if (settings.archiverCommand.view().find('\0') != std::string_view::npos) {
      platform::fatalError("The archiver cannot be run.",
                           "line 6 of the configuration holds a NUL byte, which would end the "
                           "command short");
    }
  });
  checks.emplace_back([&files, &settings] {
    if (std::optional<std::string> problem =
            platform::fileUnusable(files, settings.archiveName, platform::FileUse::create)) {
      platform::fatalError("The archive cannot be written.", *problem);
    }
  });
}

// Captures dir by value, since the caller passes a temporary that is gone before the checks run.
void addDirChecks(Checks& checks, platform::HostFiles& files, const post::DirFiles& dir) {
  checks.emplace_back([&files, dir] { post::requireDirWritable(files, dir); });
  // Its records are copied into the .BKP: a partial one ends the update as it would.
  checks.emplace_back([&files, dir] {
    hostfiles::RecordFile records;
    post::openDir(files, records, dir);
    std::int64_t length = records.file().length();
    // An empty .DIR passes, its remainder being 0; any length that is not a multiple of the record
    // size fails with run-time error 100, which also becomes the exit code.
    if (length % static_cast<std::int64_t>(hostfiles::kFileRecordSize) != 0) {
      platform::ioFailure(100, "reading " + platform::namedPath(files, dir.dirPath) +
                                   ": the file ends inside a record");
    }
  });
  checks.emplace_back([&files, dir] {
    if (std::optional<std::string> problem =
            platform::fileUnusable(files, dir.backupPath, platform::FileUse::create)) {
      platform::fatalError(joinText({"An error occurred writing ", dir.backupName, " ."}),
                           *problem);
    }
  });
}

}  // namespace

std::vector<std::function<void()>> postStepChecks(platform::HostFiles& files,
                                                  const RunSettings& settings,
                                                  const hostfiles::HostMainRecord& host) {
  Checks checks;
  if (settings.compressList) addArchiverChecks(checks, files, settings);
  // A list on standard output gets no entry: the step only says so.
  if (settings.updateDir && !settings.listFileName.empty()) {
    // The host record is read only here, to work out the .DIR's paths; no check keeps a reference
    // to it.
    addDirChecks(checks, files, post::dirFilesOf(settings, host));
  }
  return checks;
}

}  // namespace run
