// The one place where code page 437 becomes UTF-8: text on its way to a Linux terminal or
// log. The list, the records and the screen cells never pass through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

char32_t glyphOf(std::uint8_t ch);
/// The byte from 1 to 255 that shows as the glyph; none for a glyph code page 437 lacks.
std::optional<std::uint8_t> byteOfGlyph(char32_t glyph);
void appendGlyph(std::string& out, std::uint8_t ch);
/// The glyph's UTF-8 bytes written at out, which has room for three; past them.
char* putGlyph(char* out, std::uint8_t ch);
/// Where the run of bytes from `from` on that are their own glyphs (printable ASCII) ends:
/// for converting whole texts a run at a time.
const char* ownGlyphsEnd(const char* from, const char* to);
/// A Unicode character as its UTF-8 bytes, appended: for glyphs a terminal emulator hands
/// back.
void appendCodePoint(std::string& out, char32_t c);
/// Every byte of the text as its glyph, appended.
void appendUtf8(std::string& out, std::string_view cp437);
std::string toUtf8(std::string_view cp437);
/// For a terminal or log whose character set is not UTF-8 (LANG=C, xterm +u8), where the
/// bytes 0x80 to 0x9F would act as controls: the character of the terminal's line-drawing
/// set (DEC special graphics, chosen by ESC ( 0) that draws a box or shade glyph, the
/// double lines as single ones, as ncurses' acsc offers them; 0 for any other glyph (the
/// solid blocks too, which the set of xterm's terminfo lacks).
char lineDrawingOf(std::uint8_t ch);
/// The nearest ASCII character to each glyph: é as e, → as >, ╬ as +.
char nearestAscii(std::uint8_t ch);
/// Every byte of the text as its nearest ASCII, appended.
void appendAscii(std::string& out, std::string_view cp437);

/// The other way, for words typed in a UTF-8 shell: the code page 437 bytes of the glyphs the
/// UTF-8 text holds; none when it is no valid UTF-8 or holds a glyph code page 437 lacks.
std::optional<std::string> fromUtf8(std::string_view utf8);

}  // namespace console
