// Runs the vorn program on a pseudo-terminal and reads the screen back the way a terminal
// shows it, through a real terminal emulator (libvterm): every cell's glyph, colours and
// blink, the cursor, and the terminal's modes after the program ended.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

struct ScreenCell {
  char32_t glyph = U' ';
  /// The PC attribute the cell's colours stand for: ANSI colours turned back into PC
  /// numbers, blink as bit 7. Cells in the terminal's own default colours read 0x07.
  std::uint8_t attribute = 0x07;
  bool bold = false;
  bool defaultColours = true;  // neither colour was ever set on the cell
};

struct TerminalRun {
  int code = -1;  // exit code; 128 + the signal when a signal ended it
  std::vector<std::vector<ScreenCell>> rows;
  int cursorRow = 0;  // from 1
  int cursorColumn = 0;
  bool cursorVisible = false;
  bool modesRestored = false;  // the terminal's input modes are those it had at the start
  bool penReset = false;       // what follows the program is written in default colours
  std::string output;          // every byte the program wrote to the terminal
  int pid = 0;                 // the program's process, while it runs
  int stops = 0;               // under job control: how often it stopped and was continued
  /// Every window title the program set (OSC 2), in order; and whether the title at the end
  /// is the one found, each title it saved on xterm's title stack (CSI 22;0 t) given back
  /// (CSI 23;0 t). libvterm keeps no such stack: the harness follows it in the bytes.
  std::vector<std::string> titles;
  bool titleRestored = true;

  /// The glyphs of one row (from 1), trailing blanks cut.
  std::u32string text(int row) const;
  /// The same in UTF-8, for comparing with texts in the tests.
  std::string line(int row) const;
  /// Some row holds the text.
  bool shows(const std::string& text) const;
  const ScreenCell& at(int column, int row) const { return rows[row - 1][column - 1]; }
};

struct TerminalOptions {
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";
  /// The emulator decodes UTF-8; off, it is an 8-bit terminal (xterm +u8), where bytes
  /// 0x80 to 0x9F are controls.
  bool utf8 = true;
  /// Called with a writer of keys each time new output arrived; it sends keys when the
  /// screen shows what it waits for. The screen so far is handed over as text.
  std::function<void(const TerminalRun& screen, const std::function<void(std::string)>& type)>
      onOutput;
  /// As onOutput, called each time 50 ms went by without output: for keys that wait on
  /// something besides the screen.
  std::function<void(const TerminalRun& screen, const std::function<void(std::string)>& type)>
      whileQuiet;
  int timeoutMs = 20000;
  /// The program runs in a process group of its own below a process that stands for the
  /// shell, as under a shell with job control: Ctrl-Z and SIGTSTP can stop it. pid is then
  /// the program's. Once it has stopped and written all it wrote, whileStopped is shown the
  /// screen and whether the terminal's modes are those found at the start; then SIGCONT
  /// continues it, as the shell's fg would.
  bool underJobControl = false;
  std::function<void(const TerminalRun& screen, bool modesAsFound)> whileStopped;
};

/// env holds NAME=VALUE entries; PATH and TERM are set, nothing else of the caller's.
TerminalRun runOnTerminal(const std::string& program, const std::string& cwd,
                          const std::vector<std::string>& args, const std::vector<std::string>& env,
                          const TerminalOptions& options = {});

/// UTF-32 to UTF-8, for messages.
std::string utf8(const std::u32string& text);

}  // namespace fixture
