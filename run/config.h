// The sysop's configuration file: eight text lines describing the installation.
#pragma once

#include <string_view>

#include "platform/counted_string.h"
#include "run/run_settings.h"

namespace run {

struct FileNameParts {
  Text directory;  // up to and including the last "\", "/" or ":", at most 67 characters
  Text base;       // up to the first ".", at most 8
  Text extension;  // from that "." on, at most 4
};

/// Upper-cases the name (a to z), takes at most its first 79 characters and splits it.
FileNameParts splitFileName(std::string_view name);

/// Completes configFileName (upper case, 8.3, ".CFG" when there is no extension) and
/// tells whether a file of that name exists.
bool completeConfigName(RunSettings& settings);

/// Reads the eight lines into the settings; fatal when hostPath holds no QUENDRAL.DAT.
void readConfig(RunSettings& settings);

}  // namespace run
