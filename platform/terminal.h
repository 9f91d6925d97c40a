// The console stream's terminal: the few things the screens and the tagger ask of it.
#pragma once

#include <memory>
#include <span>
#include <string_view>

namespace platform {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  /// Writes every byte, or reports false: the terminal is gone and takes no more.
  virtual bool writeAll(std::string_view bytes) = 0;
  virtual TerminalSize size() = 0;
  /// True once after every resize of the terminal.
  virtual bool takeResize() = 0;
  /// Whether keys can be read: the input side is a terminal too.
  virtual bool inputIsTerminal() = 0;
  /// Non-canonical input without echo, for single keys; off again restores the modes found.
  virtual void setRawInput(bool on) = 0;
  /// Reads what has arrived, up to buffer.size() bytes, waiting at most timeoutMs (-1: no
  /// limit). 0 when nothing came in time, -1 at the end of input or on an error.
  virtual int read(std::span<char> buffer, int timeoutMs) = 0;
  /// SGR mouse reporting (every move and button) on or off.
  virtual void setMouseReporting(bool on) = 0;
  /// The terminal's title (UTF-8), the one it had saved on its stack first (xterm's title
  /// stack; a terminal without one ignores the request) and given back by restore() and
  /// suspend(); resume() shows this one again.
  virtual void setTitle(std::string_view utf8) = 0;
  /// For drawing screens: output flow control (Ctrl-S, Ctrl-Q) off, as full-screen programs
  /// have it, so that a stopped output cannot hold the run; restore() gives it back.
  virtual void startDrawing() = 0;
  /// Leaves the terminal as it was found: colours reset, cursor shown, input modes restored.
  /// Safe to call more than once, and before exiting from anywhere.
  virtual void restore() = 0;
  /// As restore(), but remembering the modes the run had, which resume() sets again: for a
  /// process that stops (Ctrl-Z) and is continued.
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

/// The terminal behind outFd when screens can be drawn on it: outFd is a terminal and TERM
/// is set and not "dumb". Keys come from inFd. Null otherwise: the console then writes
/// plain lines. Changes nothing on the terminal.
std::unique_ptr<Terminal> openTerminal(int outFd, int inFd);

}  // namespace platform
