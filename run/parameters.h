// The words of the command line, as the DOS switches and the Linux options both read them.
#pragma once

#include <string>
#include <vector>

namespace run {

/// The words of the command line, each at most 255 characters.
using Parameters = std::vector<std::string>;

}  // namespace run
