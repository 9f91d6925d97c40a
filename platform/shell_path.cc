#include "platform/shell_path.h"

#include "base/ascii.h"
#include "platform/dos_path.h"
#include "platform/host_files.h"

namespace platform {
namespace {

bool plainShellWord(std::string_view word) {
  for (char c : word) {
    bool plain = base::isAsciiLetter(c) || (c >= '0' && c <= '9') ||
                 std::string_view("_./+-:,@%=").find(c) != std::string_view::npos;
    if (!plain) return false;
  }
  return !word.empty();
}

}  // namespace

std::string shellPath(HostFiles& files, std::string_view hostPath) {
  std::string path(hostPath);
  if (startsWithDrive(hostPath) || hostPath.find('\\') != std::string_view::npos) {
    path = files.resolve(hostPath).path;
    if (path.empty()) path = hostPath;  // a drive not mapped: as it stands
  }
  // A name is one word to the shell, whatever it holds: never a command of its own.
  if (plainShellWord(path)) return path;
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace platform
