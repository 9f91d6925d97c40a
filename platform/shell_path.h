// Paths as the words of a shell's command line.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class HostFiles;

/// A host path as a word of a shell command line: a path with a drive letter or a "\\"
/// becomes the Linux path it stands for, since the child cannot read the board's form;
/// any other text stays as it is. A path with characters the shell would act on is quoted.
std::string shellPath(HostFiles& files, std::string_view hostPath);

}  // namespace platform
