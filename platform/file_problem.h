// The second line of an error about a file: which file, what Linux path the board's name
// became, and why it could not be used. The message above it stays the board's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class HostFiles;

enum class FileUse { read, write, create };

/// "C:\BBS\VORN.CFG (/srv/bbs/BBS/VORN.CFG): No such file or directory"; for a drive that is
/// not mapped, which VORN_DRIVE_<letter> to set. systemError is the failure's errno when it
/// is known, else 0: then the path is looked at again for the reason, and the DOS error
/// number gives it when the path shows none.
std::string fileProblem(HostFiles& files, std::string_view hostPath, FileUse use, int dosError,
                        int systemError = 0);

/// The same line when the path, looked at now, cannot be used as asked; none when it can.
std::optional<std::string> fileUnusable(HostFiles& files, std::string_view hostPath, FileUse use);

/// The board's path and, in brackets, the Linux path it became where that differs.
std::string namedPath(HostFiles& files, std::string_view hostPath);

/// The same line for a failure while the file was in use: "reading " and the line; the
/// reason is the errno of the failure, else the DOS error number's. Without files, the name
/// is no host path (standard output) and stands alone.
std::string failedWhile(HostFiles* files, std::string_view doing, std::string_view hostPath,
                        int dosError, int systemError);

/// The DOS error number as words: "file not found", "disk write error".
std::string dosErrorText(int dosError);

}  // namespace platform
