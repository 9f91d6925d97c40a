#include <string>

#include "platform/process.h"
#include "run/run.h"

int main(int argc, char** argv) {
  platform::installBreakHandler();
  run::Parameters parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(std::string(argv[i]).substr(0, 255));
  return run::mainProgram(parameters);
}
