// The configuration reader on any file: it either fills the settings or ends the run with
// its fatal message; nothing else escapes.
#include "run/config.h"

#include <cstdint>

#include "fuzz/scratch.h"
#include "platform/disk_files.h"
#include "platform/process.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = fuzz::scratchDirectory() + "/VORN.CFG";
  fuzz::writeScratch(path, data, size);
  platform::DiskFiles files;
  run::RunSettings settings;
  settings.configFileName = Text(path);
  try {
    run::readConfig(files, settings);
  } catch (const platform::FatalError&) {
  }
  return 0;
}
