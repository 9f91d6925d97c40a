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

/// Where the plain lines go: a file descriptor, or a string in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

std::unique_ptr<ByteSink> makeFdSink(int fd);

class PlainLog : public ConsoleOutput {
 public:
  explicit PlainLog(std::unique_ptr<ByteSink> sink) : sink_(std::move(sink)) {}

  platform::Terminal* terminal() override { return nullptr; }
  /// LF ends the line; CR, BS and BEL are dropped. The attribute is not shown.
  void put(std::uint8_t ch, std::uint8_t attribute) override;
  void clear(std::uint8_t) override { startLine(); }
  void moveCursor(std::uint8_t, std::uint8_t) override { startLine(); }
  void changed() override {}
  void flush() override;
  void touched() override {}
  void finish() override;

  void startLine();

 private:
  void endLine();

  std::unique_ptr<ByteSink> sink_;
  std::string out_;
  bool midLine_ = false;
};

}  // namespace console
