#include "platform/dos_error.h"

#include <cerrno>

namespace platform {

int dosErrorOf(int error) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case ENOMEM:
    case E2BIG:
      return 8;
    case ENOEXEC:
      return 11;
    default:
      return 5;  // access denied: permissions, a directory, a read-only file system
  }
}

}  // namespace platform
