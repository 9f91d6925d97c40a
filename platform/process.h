// How a run ends. Every orderly end unwinds to main() as one of these exceptions, so that
// open files are flushed and removed by their destructors on the way, in one place.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The run ends with this exit code (normal end, fatal error, help screen).
struct ProcessEnd {
  int code;
};

/// A failure the run tests itself: main() shows the fatal-error screen with the message and
/// ends with exit code 1.
struct FatalError {
  std::string message;
  /// The line below the message: the file, its Linux path and the reason; may be empty.
  std::string detail;
};

/// An input/output operation that the run does not check itself failed: main() reports
/// the error number on the console and ends with it as the exit code.
struct IoError {
  int code;
  /// What the run was doing, on the line below the error number; may be empty.
  std::string detail;
};

/// Opens /dev/null on any of descriptors 0 to 2 that is closed.
void openStandardStreams();

[[noreturn]] void endProcess(int code);
[[noreturn]] void fatalError(std::string_view message, std::string_view detail = {});
[[noreturn]] void ioFailure(int code, std::string_view detail = {});

/// Ends the process at once, without exit handlers and without a message: for the cases in
/// which the program's own state can no longer be trusted. The terminal is still restored.
[[noreturn]] void abandonProcess(int code);

}  // namespace platform
