/*
 * Adopts the environment's LC_CTYPE first, since nl_langinfo would otherwise answer for the
 * startup "C" locale.
 */
#include "platform/locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace platform {

bool localeIsUtf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace platform
