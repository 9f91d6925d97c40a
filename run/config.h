// The sysop's configuration file: eight text lines describing the installation.
#pragma once

#include <string_view>

#include "base/counted_string.h"
#include "base/run_settings.h"
#include "platform/host_files.h"

namespace run {

/// Completes configFileName (upper case, 8.3, ".CFG" when there is no extension) and
/// tells whether a file of that name exists.
bool completeConfigName(platform::HostFiles& files, RunSettings& settings);

/// Reads the eight lines into the settings; fatal when hostPath holds no QUENDRAL.DAT.
void readConfig(platform::HostFiles& files, RunSettings& settings);

}  // namespace run
