// The configuration reader on any file: it either fills the settings or ends the run with
// its fatal message; nothing else escapes.
#include "run/config.h"

#include <fcntl.h>

#include <cstdint>

#include "console/console.h"
#include "fuzz/scratch.h"
#include "platform/dos_path.h"
#include "platform/process.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = [] {
    console::startOn(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    return true;
  }();
  (void)started;
  std::string path = fuzz::scratchDirectory() + "/VORN.CFG";
  fuzz::writeScratch(path, data, size);
  platform::forgetDirectoryCache();
  run::RunSettings settings;
  settings.configFileName = Text(path);
  try {
    run::readConfig(settings);
  } catch (const platform::ProcessEnd&) {
  }
  return 0;
}
