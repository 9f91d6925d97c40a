// The console: character output in a current attribute, with pipe colour codes.
//
// Output goes to a Renderer. On a terminal colours become ANSI sequences and every
// character its glyph; without one (a nightly job) the messages are plain UTF-8 lines.
// A later screen cell buffer takes the Renderer's place without changing the callers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace console {

/// Where console output finally goes: a file descriptor, or a string in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  /// One character of code page 437 in the given attribute; CR, LF, BS and BEL act.
  virtual void put(std::uint8_t ch, std::uint8_t attribute) = 0;
  virtual void clearScreen(std::uint8_t attribute) = 0;
  virtual void moveCursor(int column, int row) = 0;
  virtual void setCursorVisible(bool visible) = 0;
  virtual void flush() = 0;
  /// The end of the process: leave the terminal as the shell expects it.
  virtual void finish() = 0;
};

std::unique_ptr<ByteSink> makeFdSink(int fd);
std::unique_ptr<Renderer> makeTerminalRenderer(std::unique_ptr<ByteSink> sink);
std::unique_ptr<Renderer> makePlainRenderer(std::unique_ptr<ByteSink> sink);
/// The terminal renderer when fd is a terminal, else the plain one.
std::unique_ptr<Renderer> makeRendererFor(int fd);

void useRenderer(std::unique_ptr<Renderer> renderer);
Renderer& renderer();

/// Bits 0-3 foreground, 4-6 background, 7 blink.
std::uint8_t currentAttribute();
void setAttribute(std::uint8_t attribute);

/// A value with any of bits 4 to 7 set gives its low four bits with blink added.
void setForeground(std::uint8_t colour);
void setBackground(std::uint8_t colour);

/// Writes the text in the current attribute; "|" and two characters giving 0 to 15 set
/// the foreground, 16 to 23 the background. A bar is never written.
void pipeWrite(std::string_view text);
/// Writes the text as it is, bars included.
void writeString(std::string_view text);
void writeLineEnd();

void clearScreen();
void moveCursor(int column, int row);
void setCursorVisible(bool visible);
void flush();

}  // namespace console
