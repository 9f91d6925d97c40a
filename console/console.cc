/*
 * Sends text one character at a time, with the current attribute, to whichever output is in place:
 * plain lines at first, a terminal's screen once one is started. The attribute and the text screen
 * belong to the console, so they outlive a change of output. Writers hand over their characters
 * first and then call changed() once, which lets the output show a whole text together.
 */
#include "console/console.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/whole_number.h"
#include "console/screen_output.h"
#include "platform/process.h"
#include "platform/signal_state.h"

namespace console {
namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kBlink = 0x80;

bool coloursWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour == nullptr || *noColour == '\0';
}

}  // namespace

Console::Console() : output_(std::make_unique<PlainLog>(makeFdSink(STDOUT_FILENO))) {}

// An exception must not leave a destructor, so a failing finish is swallowed; the terminal is then
// still deregistered before output_ is destroyed.
Console::~Console() {
  try {
    finish();
  } catch (...) {
  }
  platform::setAbandonTerminal(nullptr);
}

void Console::finish() {
  if (finished_) return;
  // Set before the call, so that a finish that throws is not tried again by the destructor.
  finished_ = true;
  output_->finish();
}

void Console::startOn(int fd) {
  std::unique_ptr<platform::Terminal> terminal = platform::openTerminal(fd, STDIN_FILENO);
  if (terminal) {
    startScreen(std::move(terminal));
  } else {
    // Error lines go to standard error, and with them stays what fd does not take: the
    // list, when it went to standard output, or nothing at all under --quiet.
    replaceOutput(std::make_unique<PlainLog>(quiet_ ? makeNullSink() : makeFdSink(fd),
                                             makeFdSink(STDERR_FILENO), eightBit_));
    platform::setAbandonTerminal(nullptr);
  }
}

void Console::startScreen(std::unique_ptr<platform::Terminal> terminal) {
  // The restore is known before the terminal is changed in any way.
  platform::setAbandonTerminal(terminal.get());
  colour_ = coloursWanted();
  // Only the first screen takes its rows from the terminal; a later start keeps the size and so
  // what is already drawn.
  if (!sizedByTerminal_) {
    screen_.setRows(terminal->size().rows);
    sizedByTerminal_ = true;
  }
  replaceOutput(std::make_unique<ScreenOutput>(std::move(terminal), screen_, colour_, eightBit_));
}

void Console::startPlain(std::unique_ptr<ByteSink> sink, std::unique_ptr<ByteSink> errorSink) {
  replaceOutput(std::make_unique<PlainLog>(std::move(sink), std::move(errorSink), eightBit_));
  platform::setAbandonTerminal(nullptr);
}

// The new output is in place before the old one ends. Clearing finished_ gives the new one its own
// finish, and an output already finished is not finished twice.
void Console::replaceOutput(std::unique_ptr<ConsoleOutput> output) {
  std::unique_ptr<ConsoleOutput> old = std::exchange(output_, std::move(output));
  if (!std::exchange(finished_, false)) old->finish();
}

// The old blink bit is masked out, so a plain colour ends blinking: 140 on 0x17 gives 0x9C, then 7
// gives 0x17.
void Console::setForeground(std::uint8_t colour) {
  if ((colour & 0xF0) != 0) colour = static_cast<std::uint8_t>((colour & 0x0F) | kBlink);
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | colour);
}

void Console::setBackground(std::uint8_t colour) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void Console::putChar(std::uint8_t ch) {
  platform::checkBreak();
  output_->put(ch, attribute_);
}

void Console::pipeWrite(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    if (text[position] == '|') {
      // At the end of the text substr gives fewer than two characters, or none. A code that sets
      // no colour is still skipped with its bar, and stepping past the end just ends the loop.
      base::WholeNumber code = base::toWholeNumber(text.substr(position + 1, 2));
      if (code.ok && code.value >= 0 && code.value <= 15) {
        setForeground(static_cast<std::uint8_t>(code.value));
      } else if (code.ok && code.value >= 16 && code.value <= 23) {
        setBackground(static_cast<std::uint8_t>(code.value - 16));
      }
      position += 3;
    } else {
      putChar(static_cast<std::uint8_t>(text[position]));
      ++position;
    }
  }
  output_->changed();
}

void Console::writeString(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
  output_->changed();
}

void Console::writeHostText(std::string_view text) {
  for (char c : text) {
    platform::checkBreak();
    output_->putGlyph(static_cast<std::uint8_t>(c), attribute_);
  }
  output_->changed();
}

void Console::writeLineEnd() {
  putChar(kCarriageReturn);
  putChar(kLineFeed);
  output_->changed();
}

void Console::clearScreen() {
  output_->clear(attribute_);
  output_->changed();
}

void Console::moveCursor(std::uint8_t column, std::uint8_t row) {
  output_->moveCursor(column, row);
  output_->changed();
}

void Console::setCursorVisible(bool visible) {
  screen_.cursor().visible = visible;
  output_->changed();
}

void Console::wrapAtTerminalWidth() {
  platform::Terminal* shown = terminal();
  if (shown == nullptr) return;
  // A terminal 100 columns wide gives 80, one reporting 0 gives 1.
  screen_.narrowTo(std::clamp<int>(shown->size().columns, 1, CellBuffer::kColumns));
}

void Console::setWindow(int left, int top, int right, int bottom) {
  screen_.setWindow(Window{left, top, right, bottom});
}

}  // namespace console
