// The DOS error numbers the rest of the system speaks, from the system's own.
#pragma once

namespace platform {

/// The DOS error number for an errno value: 2, 3, 4, 5, 8 (not enough memory) or 11 (not a
/// program).
int dosErrorOf(int error);

}  // namespace platform
