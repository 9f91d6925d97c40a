#include "run/config.h"

#include "hostfiles/share_mode.h"
#include "listing/format.h"
#include "platform/dos_path.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "run/fatal.h"

namespace run {

FileNameParts splitFileName(std::string_view name) {
  Text upper = listing::upperCase(name.substr(0, 79));
  std::string_view text = upper.view();
  std::size_t restAt = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (platform::isDirectorySeparator(text[i]) || text[i] == ':') restAt = i + 1;
  }
  std::string_view rest = text.substr(restAt);
  std::size_t dot = rest.find('.');
  FileNameParts parts;
  parts.directory = Text(text.substr(0, restAt).substr(0, 67));
  parts.base = Text(rest.substr(0, dot).substr(0, 8));
  parts.extension = dot == std::string_view::npos ? Text() : Text(rest.substr(dot).substr(0, 4));
  return parts;
}

bool completeConfigName(RunSettings& settings) {
  FileNameParts parts = splitFileName(settings.configFileName);
  settings.configFileName =
      joinText({parts.directory, parts.base,
                parts.extension.empty() ? std::string_view(".CFG") : parts.extension.view()});
  return hostfiles::fileExists(settings.configFileName);
}

void readConfig(RunSettings& settings) {
  platform::TextReader config;
  int error = platform::TextReader::open(settings.configFileName, config);
  if (error != 0) platform::ioFailure(error);

  auto nextLine = [&config]() { return config.atEnd() ? Text() : config.readLine(); };
  settings.hostPath = nextLine();
  settings.listFileName = nextLine();
  settings.headerFileName = nextLine();
  settings.footerFileName = nextLine();
  settings.areasFileName = nextLine();
  settings.archiverCommand = nextLine();
  settings.archiveName = nextLine();
  settings.updateDirName = nextLine();

  Text hostMain = joinText({hostfiles::joinDirectory(settings.hostPath), "QUENDRAL.DAT"});
  if (!hostfiles::fileExists(hostMain)) fatalError("QUENDRAL.DAT not found in specified path.");
  settings.compressList = !settings.archiverCommand.empty();
  config.close();
}

}  // namespace run
