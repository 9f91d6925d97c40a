#include <unistd.h>

#include <string>

#include "console/console.h"
#include "platform/disk_files.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/process.h"
#include "platform/signal_state.h"
#include "run/check.h"
#include "run/long_options.h"
#include "run/run.h"

namespace {

// A long option given a value it cannot take, as the help screen's own code.
constexpr int kUsageError = 2;

// The words of the command line that are no long option, each cut at 255 characters.
run::Parameters dosParameters(const run::Parameters& whole) {
  run::Parameters parameters;
  for (const std::string& p : whole) {
    if (!run::isLongOption(p)) parameters.push_back(p.substr(0, 255));
  }
  return parameters;
}

// The run, or the check, that the long options asked for.
int runWith(const run::LongOptions& options, const run::Parameters& parameters, bool eightBit) {
  run::ListCopyNames copies{options.utf8, options.html, options.web, options.downloadUrl,
                            options.siteUrl};
  // The console stream next: on a terminal its restore is registered before anything on
  // the terminal changes, so that every end of the process leaves it as it was found.
  console::Console console;
  platform::DiskFiles files;
  console.setQuiet(options.quiet);
  console.setEightBit(eightBit);
  if (options.check) {
    // Lines only, even on a terminal: a check draws no screen and reads no key.
    console.startPlain(options.quiet ? console::makeNullSink() : console::makeFdSink(STDOUT_FILENO),
                       console::makeFdSink(STDERR_FILENO));
    return run::checkMain(console, files, parameters, copies);
  }
  // Named even under --quiet, so that cron mails the typo; the run goes on as DOS's did.
  // The words as the shell gave them, in the locale's own characters.
  for (const std::string& line : run::ignoredWords(parameters)) {
    platform::writeAllTo(STDERR_FILENO, "vorn: " + line + "\n");
  }
  console.startOn(STDOUT_FILENO);
  int code = run::mainProgram(console, files, parameters, copies);
  platform::raiseAgainIfDumpingCore(code);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // A descriptor 0 to 2 that a nightly job left closed would be the next file opened, and
  // the console's lines would land in the list.
  platform::openStandardStreams();
  platform::installBreakHandler();
  // The long options whole (their paths may be long), the DOS parameters cut at 255
  // characters as the DOS command line had them.
  run::Parameters whole(argv + 1, argv + argc);
  run::Parameters parameters = dosParameters(whole);
  // The long options are answered before the console starts, so that nothing on a terminal
  // changes, and an unknown one ends the run before anything is read or written.
  run::LongOptions options = run::readLongOptions(whole);
  if (!options.unknown.empty()) {
    platform::writeAllTo(STDERR_FILENO, "vorn: unrecognized option '" + options.unknown +
                                            "'\nTry 'vorn --help' for more information.\n");
    return 1;
  }
  if (!options.usage.empty()) {
    platform::writeAllTo(STDERR_FILENO,
                         "vorn: " + options.usage + "\nTry 'vorn --help' for more information.\n");
    return kUsageError;
  }
  // A terminal or log without UTF-8 gets ASCII and the terminal's line-drawing set.
  bool eightBit = !platform::localeIsUtf8();
  if (options.version) {
    return platform::writeAllTo(STDOUT_FILENO, run::versionLine(eightBit)) ? 0 : 1;
  }
  if (options.help) {
    run::printUsage(eightBit);
    return 0;
  }
  return runWith(options, parameters, eightBit);
}
