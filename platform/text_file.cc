#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_problem.h"
#include "platform/process.h"
#include "platform/signal_state.h"

namespace platform {
namespace {

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kEndOfFile = 26;

}  // namespace

int TextReader::open(HostFiles& files, std::string_view hostPath, TextReader& out) {
  out.position_ = out.filled_ = 0;
  out.offset_ = 0;
  out.files_ = &files;
  out.path_ = hostPath;
  return files.open(hostPath, Access::read, out.file_);
}

int TextReader::peek() {
  if (position_ >= filled_) {
    offset_ += static_cast<std::int64_t>(filled_);
    errno = 0;
    long got = file_.readAt(offset_, buffer_.data(), buffer_.size());
    if (got < 0) ioFailure(100, failedWhile(files_, "reading", path_, 100, errno));
    filled_ = static_cast<std::size_t>(got);
    position_ = 0;
    if (filled_ == 0) return -1;
  }
  return buffer_[position_];
}

bool TextReader::atEnd() {
  int c = peek();
  return c < 0 || c == kEndOfFile;
}

Text TextReader::readLine() {
  Text line;
  for (;;) {
    int c = peek();
    if (c < 0 || c == kEndOfFile) break;
    take();
    if (c == kCarriageReturn) {
      if (peek() == kLineFeed) take();
      break;
    }
    line.append(static_cast<char>(c));  // cut at 255: the rest of a long line is skipped
  }
  return line;
}

// Reached without close() only when the run ends early. A replacement is dropped with the
// old file left in place. Any other file (standard output) gets what was written so far, as
// the sysop would want for finding out where the run stopped; a second Ctrl-C ends even
// this write at once.
TextWriter::~TextWriter() {
  if (!replacement_.pending() && !failed_ && file_.isOpen() && used_ != 0) {
    file_.writeUnlessInterrupted(buffer_.get(), used_);
  }
}

void TextWriter::fail(int code, int systemError) {
  failed_ = true;
  ioFailure(code, failedWhile(files_, "writing", path_, code, systemError));
}

void TextWriter::startAnew(HostFiles* files, std::string_view path) {
  files_ = files;
  used_ = 0;
  flushed_ = 0;
  writtenBack_ = 0;
  failed_ = false;
  path_ = path;
}

int TextWriter::create(HostFiles& files, std::string_view hostPath) {
  startAnew(&files, hostPath);
  return files.create(hostPath, file_, kSharedFile);
}

int TextWriter::createReplacement(HostFiles& files, std::string_view hostPath) {
  startAnew(&files, hostPath);
  return replacement_.begin(files, hostPath, file_);
}

int TextWriter::createOutput(HostFiles& files, std::string_view hostPath) {
  if (hostPath == "-") {
    toStandardOutput();
    return 0;
  }
  if (files.isStreamTarget(hostPath)) {
    startAnew(&files, hostPath);
    return files.openStream(hostPath, file_);
  }
  return createReplacement(files, hostPath);
}

void TextWriter::toStandardOutput() {
  startAnew(nullptr, "standard output");
  file_ = File::standardOutput();
}

void TextWriter::write(std::string_view text) {
  while (!text.empty()) {
    std::size_t take = std::min(text.size(), kWriteBuffer - used_);
    std::memcpy(buffer_.get() + used_, text.data(), take);
    used_ += take;
    text.remove_prefix(take);
    if (used_ >= kWriteBuffer) flush();
  }
}

void TextWriter::writeLine(std::string_view text) {
  write(text);
  write("\r\n");
}

void TextWriter::writeLine(std::initializer_list<std::string_view> pieces) {
  Line line = beginLine();
  for (std::string_view piece : pieces) line.put(piece);
  endLine(line);
}

void TextWriter::endLine(Line line) {
  line.at_[0] = '\r';
  line.at_[1] = '\n';
  used_ = static_cast<std::size_t>(line.at_ + 2 - buffer_.get());
  if (used_ >= kWriteBuffer) flushWholeBuffer();
}

// The file goes out a whole buffer at a time, its pages filled whole: the system takes a
// write that ends inside a page dearer, leaving the page to be taken again with the next.
// The part of the line past the buffer stays for the next write.
void TextWriter::flushWholeBuffer() {
  std::size_t past = used_ - kWriteBuffer;
  char rest[kLineRoom];
  std::memcpy(rest, buffer_.get() + kWriteBuffer, past);
  used_ = kWriteBuffer;
  flush();
  std::memcpy(buffer_.get(), rest, past);
  used_ = past;
}

void TextWriter::flush() {
  // The buffer is emptied before anything can throw: a line begun after a failed write must
  // still find its room.
  std::size_t size = used_;
  used_ = 0;
  if (failed_ || size == 0) return;  // nothing more reaches the file once a write failed
  if (copy_) copy_(std::string_view(buffer_.get(), size));
  std::size_t put;
  errno = 0;  // a short write that set none is told by its DOS error
  try {
    put = file_.write(buffer_.get(), size);
  } catch (const BreakRequest&) {
    failed_ = true;  // Ctrl-C while the write was blocked: nothing more is written
    throw;
  }
  if (put != size) fail(101, errno);
  flushed_ += static_cast<std::int64_t>(put);
  if (flushed_ - writtenBack_ >= kWritebackPiece) {
    file_.startWriteback(writtenBack_, static_cast<std::size_t>(flushed_ - writtenBack_));
    writtenBack_ = flushed_;
  }
}

void TextWriter::close() {
  finish();
  if (int error = install(); error != 0) fail(error, 0);
}

void TextWriter::finish() {
  flush();
  if (replacement_.pending()) {
    if (int error = replacement_.finish(file_); error != 0) fail(error, 0);
    return;
  }
  errno = 0;
  if (file_.isOpen() && !file_.close()) fail(101, errno);
}

int TextWriter::install() { return replacement_.pending() ? replacement_.install() : 0; }

}  // namespace platform
