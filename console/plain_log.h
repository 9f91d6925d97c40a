// The console without a terminal (a nightly job, a pipe): plain UTF-8 lines. CR LF ends a
// line; cursor moves and clearing the screen only make sure that what follows starts a
// line of its own. No escape sequence is ever written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/console_output.h"

namespace console {

/// Where the plain lines go: a file descriptor, nowhere, or a string in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

std::unique_ptr<ByteSink> makeFdSink(int fd);
std::unique_ptr<ByteSink> makeNullSink();

class PlainLog : public ConsoleOutput {
 public:
  /// Error lines go to errorSink, or to sink too when there is none.
  /// eightBit: the log's reader has no UTF-8: every glyph as its nearest ASCII.
  explicit PlainLog(std::unique_ptr<ByteSink> sink, std::unique_ptr<ByteSink> errorSink = nullptr,
                    bool eightBit = false)
      : sink_(std::move(sink)), errorSink_(std::move(errorSink)), eightBit_(eightBit) {}

  platform::Terminal* terminal() override { return nullptr; }
  /// LF ends the line; CR, BS and BEL are dropped. The attribute is not shown.
  void put(std::uint8_t ch, std::uint8_t attribute) override;
  void putGlyph(std::uint8_t ch, std::uint8_t attribute) override;
  void clear(std::uint8_t) override { startLine(); }
  void moveCursor(std::uint8_t, std::uint8_t) override { startLine(); }
  void changed() override {}
  void flush() override;
  void touched() override {}
  void finish() override;
  void errorLines(bool on) override;
  void moveBelowDrawing() override { startLine(); }

  void startLine();

 private:
  void endLine();

  std::unique_ptr<ByteSink> sink_;
  std::unique_ptr<ByteSink> errorSink_;
  bool eightBit_;
  std::string out_;
  bool midLine_ = false;
  bool errors_ = false;
};

}  // namespace console
