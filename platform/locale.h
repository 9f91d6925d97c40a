// The character set of the user's locale, which decides how glyphs reach the terminal.
#pragma once

namespace platform {

/// The locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8. Sets the program's
/// LC_CTYPE from the environment; nothing else of the locale is used.
bool localeIsUtf8();

}  // namespace platform
