// The switch parser on any command line: the parameters are the input's NUL-separated words.
#include "run/switches.h"

#include <cstdint>
#include <string>

#include "platform/process.h"
#include "run/long_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run::Parameters parameters;
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      // Two NULs in a row give an empty parameter, and a longer word is cut to 255 characters.
      parameters.push_back(word.substr(0, 255));
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  // The last word has no NUL after it. It is added even when empty, so an empty input still gives
  // one parameter.
  parameters.push_back(word.substr(0, 255));
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    int at = run::findSwitch(parameters, letter);
    // The position may be anything from 0 to the number of parameters, both included.
    if (at < 0 || at > static_cast<int>(parameters.size())) __builtin_trap();
    if (run::switchValue(parameters, letter).size() > 255) __builtin_trap();
  }
  run::readLongOptions(parameters);
  run::RunSettings settings;
  // A fatal error is a proper answer to a bad command line; another exception would escape and end
  // the process.
  try {
    run::applySwitches(parameters, settings);
  } catch (const platform::FatalError&) {
  }
  return 0;
}
