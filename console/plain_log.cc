/*
 * Writes console output as plain lines, collected in out_ and handed to a sink at each line end or
 * flush. midLine_ tells whether the current line holds a glyph yet, which decides whether
 * startLine has anything to end.
 */
#include "console/plain_log.h"

#include "console/glyphs.h"
#include "platform/files.h"

namespace console {
namespace {

class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override {
    // Nothing can be reported about a console that does not take its output.
    (void)platform::writeAllTo(fd_, bytes);
  }

 private:
  int fd_;
};

class NullSink : public ByteSink {
 public:
  void write(std::string_view) override {}
};

constexpr std::string_view kErrorPrefix = "vorn: ";

}  // namespace

std::unique_ptr<ByteSink> makeFdSink(int fd) { return std::make_unique<FdSink>(fd); }
std::unique_ptr<ByteSink> makeNullSink() { return std::make_unique<NullSink>(); }

void PlainLog::put(std::uint8_t ch, std::uint8_t) {
  switch (ch) {
    case 13:  // CR
    case 8:   // BS
    case 7:   // BEL
      return;
    case 10:  // LF
      endLine();
      return;
    default:
      putGlyph(ch, 0);
  }
}

void PlainLog::putGlyph(std::uint8_t ch, std::uint8_t) {
  // The prefix goes in with the line's first glyph, so an empty error line stays empty.
  if (!midLine_ && errors_) out_ += kErrorPrefix;
  if (eightBit_) {
    out_ += nearestAscii(ch);
  } else {
    appendGlyph(out_, ch);
  }
  midLine_ = true;
}

void PlainLog::startLine() {
  if (midLine_) endLine();
}

void PlainLog::finish() {
  startLine();
  flush();
}

void PlainLog::flush() {
  if (!out_.empty()) (errors_ && errorSink_ ? *errorSink_ : *sink_).write(out_);
  out_.clear();
}

void PlainLog::errorLines(bool on) {
  // flush picks the sink by errors_, so text collected under the old setting must be written
  // before the setting changes.
  startLine();
  flush();
  errors_ = on;
}

void PlainLog::endLine() {
  out_ += '\n';
  midLine_ = false;
  flush();
}

}  // namespace console
