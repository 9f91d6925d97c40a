/*
 * Handles Linux paths as plain text, without looking at the file system, and finds a drive
 * letter's directory in the environment.
 */
#include "platform/dos_path.h"

#include <cstdlib>

#include "base/ascii.h"

namespace platform {

std::string joinLinux(const std::string& dir, std::string_view name) {
  // The root gives up its slash first: "/" and "etc" make "/etc", not "//etc".
  std::string path = dir == "/" ? std::string() : dir;
  path += '/';
  path += name;
  return path;
}

std::string linuxDirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool startsWithDrive(std::string_view hostPath) {
  return hostPath.size() >= 2 && hostPath[1] == ':' && base::isAsciiLetter(hostPath[0]);
}

std::string driveVariable(char letter) {
  return std::string("VORN_DRIVE_") + base::upperAscii(letter);
}

std::optional<std::string> driveRoot(char letter) {
  const char* root = std::getenv(driveVariable(letter).c_str());
  if (root == nullptr || *root == '\0') return std::nullopt;
  // "/srv/bbs//" becomes "/srv/bbs"; the size check keeps a lone "/".
  std::string directory = root;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

}  // namespace platform
