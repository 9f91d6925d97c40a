#include "platform/file_problem.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"
#include "platform/host_files.h"

namespace platform {
namespace {

// Why a file cannot be made at the path, as the system would say it; empty when it looks
// as if it can.
std::string reasonNotCreatable(const std::string& path) {
  struct stat st {};
  std::string directory = linuxDirectoryOf(path);
  if (stat(directory.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  if (access(directory.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != geteuid()) {
    return "a symbolic link of another user's, which vorn does not follow";
  }
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "not a regular file";
  struct statfs system {};
  if (statfs(directory.c_str(), &system) != 0) return "";
  // The kernel's own file systems take no files of ours, whatever the permissions say.
  if (system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC) {
    return "a file system of the kernel's, which holds no files of a program's";
  }
  return system.f_bavail == 0 ? std::strerror(ENOSPC) : "";
}

// Why the path cannot be used as asked, as the system would say it; empty when it looks
// usable. The board's files are regular files: a FIFO or a device would block the run or
// hand it bytes of no file, and is refused as the openers refuse it.
std::string reasonFound(const std::string& path, FileUse use) {
  if (use == FileUse::create) return reasonNotCreatable(path);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (access(path.c_str(), use == FileUse::read ? R_OK : W_OK) != 0) return std::strerror(errno);
  return "";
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

std::string namedPath(HostFiles& files, std::string_view hostPath) {
  std::string line(hostPath);
  std::string linuxPath = files.report(hostPath).linuxPath;
  if (!linuxPath.empty() && linuxPath != hostPath) line += " (" + linuxPath + ")";
  return line;
}

std::string failedWhile(HostFiles* files, std::string_view doing, std::string_view hostPath,
                        int dosError, int systemError) {
  std::string name = files != nullptr ? namedPath(*files, hostPath) : std::string(hostPath);
  return std::string(doing) + " " + name + ": " +
         (systemError != 0 ? std::strerror(systemError) : dosErrorText(dosError));
}

namespace {

// The line, with the errno that says why; 0 for none found, which leaves the DOS error's.
std::string describe(HostFiles& files, std::string_view hostPath, FileUse use, int dosError,
                     int systemError, bool& found) {
  std::string line(hostPath);
  PathReport report = files.report(hostPath);
  found = true;
  if (report.unmappedDrive != 0) {
    return line + ": drive " + report.unmappedDrive + ": is not mapped; set " +
           driveVariable(report.unmappedDrive) + " to the directory that stands for it";
  }
  if (!report.linuxPath.empty() && report.linuxPath != hostPath) {
    line += " (" + report.linuxPath + ")";
  }
  std::string reason;
  if (hostPath.find('\0') != std::string_view::npos) {
    // A NUL would end the path short of what the board names: no such path can be opened.
    reason = std::strerror(ENOENT);
  } else if (systemError != 0) {
    reason = std::strerror(systemError);
  } else {
    reason = report.missingDirectory.empty() ? reasonFound(report.linuxPath, use)
                                             : std::strerror(ENOENT);
  }
  found = !reason.empty();
  line += ": ";
  line += !reason.empty() ? reason : dosErrorText(dosError);
  if (!report.missingDirectory.empty()) line += " (no directory " + report.missingDirectory + ")";
  return line;
}

}  // namespace

std::string fileProblem(HostFiles& files, std::string_view hostPath, FileUse use, int dosError,
                        int systemError) {
  bool found = false;
  return describe(files, hostPath, use, dosError, systemError, found);
}

std::optional<std::string> fileUnusable(HostFiles& files, std::string_view hostPath, FileUse use) {
  bool found = false;
  std::string line = describe(files, hostPath, use, 0, 0, found);
  if (!found) return std::nullopt;
  return line;
}

}  // namespace platform
