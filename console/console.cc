#include "console/console.h"

#include <unistd.h>

#include <cerrno>

#include "console/glyphs.h"
#include "platform/process.h"
#include "base/whole_number.h"

namespace console {
namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBlink = 0x80;

class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override {
    // Nothing can be reported about a console that does not take its output.
    while (!bytes.empty()) {
      ssize_t put = ::write(fd_, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }

 private:
  int fd_;
};

// PC colour numbers in ANSI order: the PC counts blue as 1 and red as 4, ANSI the reverse.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class TerminalRenderer : public Renderer {
 public:
  explicit TerminalRenderer(std::unique_ptr<ByteSink> sink) : sink_(std::move(sink)) {}

  void put(std::uint8_t ch, std::uint8_t attribute) override {
    switch (ch) {
      case kCarriageReturn:
        out_ += '\r';
        return;
      case kLineFeed:
        out_ += '\n';
        flush();
        return;
      case kBackspace:
        out_ += '\b';
        return;
      case kBell:
        out_ += '\a';
        return;
      default:
        selectAttribute(attribute);
        appendGlyph(out_, ch);
    }
  }

  void clearScreen(std::uint8_t attribute) override {
    selectAttribute(attribute);
    out_ += "\x1b[2J\x1b[H";
  }

  void moveCursor(int column, int row) override {
    out_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  }

  void setCursorVisible(bool visible) override { out_ += visible ? "\x1b[?25h" : "\x1b[?25l"; }

  void flush() override {
    if (!out_.empty()) sink_->write(out_);
    out_.clear();
  }

  void finish() override {
    out_ += "\x1b[0m\x1b[?25h";
    flush();
  }

 private:
  void selectAttribute(std::uint8_t attribute) {
    if (attribute == shown_) return;
    shown_ = attribute;
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    out_ += "\x1b[0;";
    out_ += std::to_string(foreground < 8 ? 30 + kAnsiColour[foreground]
                                          : 90 + kAnsiColour[foreground - 8]);
    out_ += ";" + std::to_string(40 + kAnsiColour[background]);
    if ((attribute & kBlink) != 0) out_ += ";5";
    out_ += "m";
  }

  std::unique_ptr<ByteSink> sink_;
  std::string out_;
  int shown_ = -1;
};

// Without a terminal: text lines only. CR LF ends a line; cursor moves and clearing the
// screen only make sure that what follows starts a line of its own.
class PlainRenderer : public Renderer {
 public:
  explicit PlainRenderer(std::unique_ptr<ByteSink> sink) : sink_(std::move(sink)) {}

  void put(std::uint8_t ch, std::uint8_t) override {
    switch (ch) {
      case kCarriageReturn:
      case kBackspace:
      case kBell:
        return;
      case kLineFeed:
        endLine();
        return;
      default:
        appendGlyph(out_, ch);
        midLine_ = true;
    }
  }

  void clearScreen(std::uint8_t) override { startLine(); }
  void moveCursor(int, int) override { startLine(); }
  void setCursorVisible(bool) override {}

  void flush() override {
    if (!out_.empty()) sink_->write(out_);
    out_.clear();
  }

  void finish() override {
    startLine();
    flush();
  }

 private:
  void endLine() {
    out_ += '\n';
    midLine_ = false;
    flush();
  }
  void startLine() {
    if (midLine_) endLine();
  }

  std::unique_ptr<ByteSink> sink_;
  std::string out_;
  bool midLine_ = false;
};

struct ConsoleState {
  std::unique_ptr<Renderer> renderer;
  std::uint8_t attribute = 0x07;
};

ConsoleState& state() {
  static ConsoleState console;
  if (!console.renderer) console.renderer = makeRendererFor(STDOUT_FILENO);
  return console;
}

void putChar(std::uint8_t ch) {
  platform::checkBreak();
  ConsoleState& console = state();
  console.renderer->put(ch, console.attribute);
}

}  // namespace

std::unique_ptr<ByteSink> makeFdSink(int fd) { return std::make_unique<FdSink>(fd); }

std::unique_ptr<Renderer> makeTerminalRenderer(std::unique_ptr<ByteSink> sink) {
  return std::make_unique<TerminalRenderer>(std::move(sink));
}

std::unique_ptr<Renderer> makePlainRenderer(std::unique_ptr<ByteSink> sink) {
  return std::make_unique<PlainRenderer>(std::move(sink));
}

std::unique_ptr<Renderer> makeRendererFor(int fd) {
  if (isatty(fd)) return makeTerminalRenderer(makeFdSink(fd));
  return makePlainRenderer(makeFdSink(fd));
}

void useRenderer(std::unique_ptr<Renderer> renderer) {
  ConsoleState& console = state();
  console.renderer->flush();
  console.renderer = std::move(renderer);
}

Renderer& renderer() { return *state().renderer; }

std::uint8_t currentAttribute() { return state().attribute; }
void setAttribute(std::uint8_t attribute) { state().attribute = attribute; }

void setForeground(std::uint8_t colour) {
  if ((colour & 0xF0) != 0) colour = static_cast<std::uint8_t>((colour & 0x0F) | kBlink);
  ConsoleState& console = state();
  console.attribute = static_cast<std::uint8_t>((console.attribute & 0x70) | colour);
}

void setBackground(std::uint8_t colour) {
  ConsoleState& console = state();
  console.attribute =
      static_cast<std::uint8_t>((console.attribute & 0x8F) | ((colour & 0x07) << 4));
}

void pipeWrite(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    if (text[position] == '|') {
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
}

void writeString(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
}

void writeLineEnd() {
  putChar(kCarriageReturn);
  putChar(kLineFeed);
}

void clearScreen() { state().renderer->clearScreen(state().attribute); }
void moveCursor(int column, int row) { state().renderer->moveCursor(column, row); }
void setCursorVisible(bool visible) { state().renderer->setCursorVisible(visible); }
void flush() { state().renderer->flush(); }

}  // namespace console
