// A header file as the board shows it to its callers: code page 437 on an 80-column screen,
// its ANSI escape sequences (colours, bold and blink, cursor movement: the usual ANSI art)
// and pipe colour codes acted on by a real terminal emulator (libvterm), the cells read back
// and turned into coloured spans. Nothing of the file becomes markup.
#pragma once

#include <string>
#include <vector>

namespace listing {

/// The screen the lines leave, as escaped text in spans of the page's colour classes (c0 to
/// c15, b0 to b7, bl for blink), one line a row, trailing blanks cut. Bold shows as the bright
/// colour, as DOS shows it: ESC[1;33m is yellow.
std::string renderedHeaderMarkup(const std::vector<std::string>& lines);

}  // namespace listing
