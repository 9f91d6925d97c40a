// The board's texts as text of a web page, and their pipe colour codes as coloured spans:
// below the markup of both web outputs and the header's screen, which all write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace listing {

/// Each byte as the glyph code page 437 shows for it, the five markup characters escaped.
void appendEscaped(std::string& out, std::uint8_t byte);
void appendEscapedText(std::string& out, std::string_view text);
std::string escaped(std::string_view text);

/// The markup of a text of the board's users: each byte the glyph code page 437 shows,
/// escaped, pipe colour codes as coloured spans (^ codes dropped, as the list drops them).
std::string hostMarkup(std::string_view text);
void appendHostMarkup(std::string& out, std::string_view text);

}  // namespace listing
