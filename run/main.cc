#include <unistd.h>

#include <string>

#include "console/console.h"
#include "platform/break_signal.h"
#include "platform/files.h"
#include "platform/process.h"
#include "run/run.h"

int main(int argc, char** argv) {
  // A descriptor 0 to 2 that a nightly job left closed would be the next file opened, and
  // the console's lines would land in the list.
  platform::openStandardStreams();
  platform::installBreakHandler();
  run::Parameters parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(std::string(argv[i]).substr(0, 255));
  if (run::asksForVersion(parameters)) {
    return platform::writeAllTo(STDOUT_FILENO, run::versionLine()) ? 0 : 1;
  }
  // The console stream next: on a terminal its restore is registered before anything on
  // the terminal changes, so that every end of the process leaves it as it was found.
  console::Console console;
  console.startOn(STDOUT_FILENO);
  return run::mainProgram(console, parameters);
}
