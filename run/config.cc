/*
 * Settles the name of the configuration file and reads its lines into the settings.
 * completeConfigName comes first, because it may rewrite configFileName and readConfig opens
 * whatever name is left there. The file has no keys: a line's position alone says what it means.
 */
#include "run/config.h"

#include "base/file_name.h"
#include "hostfiles/share_mode.h"
#include "platform/dos_path.h"
#include "platform/file_problem.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/text_file.h"

namespace run {

bool completeConfigName(platform::HostFiles& files, RunSettings& settings) {
  std::string_view given = settings.configFileName.view();
  // A Linux path as the shell completed it is looked up by its exact name first: the 8.3
  // name in capitals that DOS makes of it would find VORN.CFG beside vorn.cfg.
  if (!platform::startsWithDrive(given) && given.find('\\') == std::string_view::npos &&
      platform::isRegularFile(std::string(given))) {
    // The name stays as given, so an existing file without an extension is used as it is.
    return true;
  }
  // BOARD becomes BOARD.CFG, while BOARD.TXT keeps its extension. The completed name stays in the
  // settings even when the result is false, so the caller's error can show the name that was
  // tried.
  base::FileNameParts parts = base::splitFileName(settings.configFileName);
  settings.configFileName =
      joinText({parts.directory, parts.base,
                parts.extension.empty() ? std::string_view(".CFG") : parts.extension.view()});
  return files.exists(settings.configFileName);
}

void readConfig(platform::HostFiles& files, RunSettings& settings) {
  platform::TextReader config;
  int error = platform::TextReader::open(files, settings.configFileName, config);
  if (error != 0) {
    platform::ioFailure(error, "opening " + platform::fileProblem(files, settings.configFileName,
                                                                  platform::FileUse::read, error));
  }

  // A short file is no error: with only five lines the archiver command, archive name and update
  // directory are empty, and compressList below becomes false.
  auto nextLine = [&config]() { return config.atEnd() ? Text() : config.readLine(); };
  // The order of these eight reads is the file format; moving one shifts the meaning of the lines
  // after it.
  settings.hostPath = nextLine();
  settings.listFileName = nextLine();
  settings.headerFileName = nextLine();
  settings.footerFileName = nextLine();
  settings.areasFileName = nextLine();
  settings.archiverCommand = nextLine();
  settings.archiveName = nextLine();
  settings.updateDirName = nextLine();

  Text hostMain = joinText({hostfiles::joinDirectory(settings.hostPath), "QUENDRAL.DAT"});
  if (!files.exists(hostMain)) {
    platform::fatalError("QUENDRAL.DAT not found in specified path.",
                         platform::fileProblem(files, hostMain, platform::FileUse::read, 2));
  }
  settings.compressList = !settings.archiverCommand.empty();
  config.close();
}

}  // namespace run
