// Running the command interpreter, as DOS's load-and-execute did.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Where the child's output goes: its standard output and standard error to these
/// descriptors, or, with keep, both into memory instead (the last kKeptOutput bytes), for a
/// run that shows them only when the child failed.
struct ChildOutput {
  int out = 1;
  int err = 2;
  bool keep = false;
};
inline constexpr std::size_t kKeptOutput = 65536;

struct ChildResult {
  /// 0 when the program was started and waited for; else the DOS error number of the
  /// start: 2 file not found, 3 path not found, 5 access denied, 8 not enough memory,
  /// 11 not a program.
  int startError = 0;
  bool exited = false;  // ended by exit() rather than by a signal
  int exitCode = 0;
  int signal = 0;
  std::string output;  // what it wrote, where it was kept
};

/// What starts a program and waits for it. The board's file system is one (HostFiles): a
/// child may change anything on the disk, which it then knows.
class ChildRunner {
 public:
  virtual ~ChildRunner() = default;
  /// A program run to its end.
  virtual ChildResult runChild(std::string_view program, std::string_view tail,
                               const ChildOutput& output) = 0;
};

/// Runs the program at the Linux path with the command tail (ChildRunner::runChild, which
/// resolves a host path first). A tail that starts with the interpreter's "/C" switch
/// reaches a POSIX shell as "-c" and the rest. The child writes where output says.
ChildResult runProgram(const std::string& program, std::string_view tail,
                       const ChildOutput& output);

}  // namespace platform
