/*
 * Turns a failed or doubtful file use into one line of text with the host path, the Linux path it
 * came to and the reason. fileProblem and fileUnusable share describe, which reports an unmapped
 * drive first, then prefers the caller's errno, then a missing directory, then what reasonFound
 * learns from the file system. If none gives a reason, fileProblem falls back on the DOS error's
 * text and fileUnusable returns nothing.
 */
#include "platform/file_problem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"

namespace platform {
namespace {

// Why the path cannot be used as asked, as the system would say it; 0 when it looks usable.
int reasonFound(const std::string& path, FileUse use) {
  struct stat st {};
  if (use == FileUse::create) {
    std::string directory = linuxDirectoryOf(path);
    if (stat(directory.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    // Adding an entry needs write and search rights on the directory; an existing file's own mode
    // is not tested.
    if (access(directory.c_str(), W_OK | X_OK) != 0) return errno;
    // A path that does not exist yet passes. lstat does not follow links, so a symbolic link to a
    // directory passes too.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
    return 0;
  }
  if (stat(path.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (access(path.c_str(), use == FileUse::read ? R_OK : W_OK) != 0) return errno;
  return 0;
}

}  // namespace

std::string dosErrorText(int dosError) {
  switch (dosError) {
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 8:
      return "not enough memory";
    case 11:
      return "not a program";
    case 100:
      return "disk read error";
    case 101:
      return "disk write error";
    default:
      return "DOS error " + std::to_string(dosError);
  }
}

std::string namedPath(std::string_view hostPath) {
  std::string line(hostPath);
  std::string linuxPath = reportHostPath(hostPath).linuxPath;
  // The Linux path is empty for an unmapped drive, and one equal to the host path would only
  // repeat it.
  if (!linuxPath.empty() && linuxPath != hostPath) line += " (" + linuxPath + ")";
  return line;
}

std::string failedWhile(std::string_view doing, std::string_view hostPath, int dosError,
                        int systemError) {
  return std::string(doing) + " " + namedPath(hostPath) + ": " +
         (systemError != 0 ? std::strerror(systemError) : dosErrorText(dosError));
}

namespace {

// The line, with the errno that says why; 0 for none found, which leaves the DOS error's.
std::string describe(std::string_view hostPath, FileUse use, int dosError, int systemError,
                     bool& found) {
  std::string line(hostPath);
  PathReport report = reportHostPath(hostPath);
  found = true;
  // Returns with found still true, so fileUnusable reports the drive even though no errno was
  // looked for.
  if (report.unmappedDrive != 0) {
    return line + ": drive " + report.unmappedDrive + ": is not mapped; set " +
           driveVariable(report.unmappedDrive) + " to the directory that stands for it";
  }
  if (report.linuxPath != hostPath) line += " (" + report.linuxPath + ")";
  int reason = systemError;
  if (reason == 0) {
    reason = report.missingDirectory.empty() ? reasonFound(report.linuxPath, use) : ENOENT;
  }
  found = reason != 0;
  line += ": ";
  line += reason != 0 ? std::strerror(reason) : dosErrorText(dosError);
  if (!report.missingDirectory.empty()) line += " (no directory " + report.missingDirectory + ")";
  return line;
}

}  // namespace

std::string fileProblem(std::string_view hostPath, FileUse use, int dosError, int systemError) {
  bool found = false;
  return describe(hostPath, use, dosError, systemError, found);
}

std::optional<std::string> fileUnusable(std::string_view hostPath, FileUse use) {
  bool found = false;
  // With both codes 0 only the path itself can give a reason; otherwise the line ends in "DOS
  // error 0" and is dropped.
  std::string line = describe(hostPath, use, 0, 0, found);
  if (!found) return std::nullopt;
  return line;
}

}  // namespace platform
