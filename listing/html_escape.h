// The board's texts as text of a web page, and their pipe colour codes as coloured spans:
// below the markup of both web outputs and the header's screen, which all write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "listing/markup_writer.h"

namespace listing {

// Each writes to a string, or to a MarkupWriter where a page's rows are written.

/// Each byte as the glyph code page 437 shows for it, the five markup characters escaped.
template <typename Out>
void appendEscaped(Out& out, std::uint8_t byte);
template <typename Out>
void appendEscapedText(Out& out, std::string_view text);
std::string escaped(std::string_view text);

/// The markup of a text of the board's users: each byte the glyph code page 437 shows,
/// escaped, pipe colour codes as coloured spans (^ codes dropped, as the list drops them).
std::string hostMarkup(std::string_view text);
template <typename Out>
void appendHostMarkup(Out& out, std::string_view text);

extern template void appendEscaped(std::string&, std::uint8_t);
extern template void appendEscaped(MarkupWriter&, std::uint8_t);
extern template void appendEscapedText(std::string&, std::string_view);
extern template void appendEscapedText(MarkupWriter&, std::string_view);
extern template void appendHostMarkup(std::string&, std::string_view);
extern template void appendHostMarkup(MarkupWriter&, std::string_view);

}  // namespace listing
