#include <unistd.h>

#include <string>

#include "console/console.h"
#include "platform/process.h"
#include "run/run.h"

int main(int argc, char** argv) {
  platform::installBreakHandler();
  // The console stream first: on a terminal its restore is registered before anything on
  // the terminal changes, so that every end of the process leaves it as it was found.
  console::startOn(STDOUT_FILENO);
  run::Parameters parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(std::string(argv[i]).substr(0, 255));
  return run::mainProgram(parameters);
}
