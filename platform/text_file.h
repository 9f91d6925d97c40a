// Text files with the board's line rules: a line ends at CR and an LF right after it belongs
// to that line end; a lone LF is text; character 26 ends the file; a line is read into at
// most 255 characters and the rest of a longer line is skipped. Written lines end in CR LF.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "base/counted_string.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/replacement.h"

namespace platform {

class TextReader {
 public:
  /// 0, or the DOS error number of the failed open.
  static int open(HostFiles& files, std::string_view hostPath, TextReader& out);

  /// At the end of the file or at a character 26. A failed read is run-time error 100.
  bool atEnd();
  /// The next line, without its line end.
  Text readLine();
  void close() { file_.close(); }

 private:
  int peek();  // next byte, or -1 at the end of the file
  void take() { ++position_; }

  File file_;
  HostFiles* files_ = nullptr;  // the one that opened it
  std::string path_;            // as the board names it, for the error lines
  std::array<unsigned char, 16384> buffer_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::int64_t offset_ = 0;  // file offset of buffer_[0]
};

class TextWriter {
 public:
  /// Bytes gathered before they are written; a line never makes the buffer pass it by more
  /// than a line's room.
  static constexpr std::size_t kWriteBuffer = 262144;
  // What the writes leave to be sent to the disk before it is sent, all at once: the disk
  // takes large requests faster.
  static constexpr std::int64_t kWritebackPiece = 4 << 20;
  static constexpr std::size_t kLineRoom = 255 + 2;

  /// One line composed straight into the writer's buffer, piece by piece, cut at 255
  /// characters as a text of the system would be. endLine() ends it with CR LF.
  class Line {
   public:
    void put(std::string_view text) {
      std::size_t take = text.size() < room() ? text.size() : room();
      if (take == 0) return;  // an empty view may hold no pointer at all, which memcpy forbids
      std::memcpy(at_, text.data(), take);
      at_ += take;
    }
    void put(char c) {
      if (at_ != end_) *at_++ = c;
    }
    std::size_t room() const { return static_cast<std::size_t>(end_ - at_); }

   private:
    friend class TextWriter;
    explicit Line(char* at) : at_(at), end_(at + 255) {}
    char* at_;
    char* end_;
  };

  TextWriter() : buffer_(new char[kWriteBuffer + kLineRoom]) {}
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  /// Creates the file (an existing one is replaced); 0 or the DOS error number.
  int create(HostFiles& files, std::string_view hostPath);
  /// A new file that takes the place of the one at hostPath when close() finds it whole; a
  /// run that ends before leaves the old file as it was. The target must be a regular file
  /// or not exist yet; a link stays a link, its target replaced.
  int createReplacement(HostFiles& files, std::string_view hostPath);
  void toStandardOutput();
  /// Where a copy of the list goes: "-" is standard output; a character device or a FIFO
  /// (/dev/null, /dev/stdout, a pipe a reader waits on) is written straight through, with no
  /// temporary and no rename; anything else is a replacement as above. 0 or the DOS error.
  int createOutput(HostFiles& files, std::string_view hostPath);

  /// A write that does not reach the file is run-time error 101.
  void write(std::string_view text);
  void writeLine(std::string_view text);
  /// The pieces one after another as one line, composed straight into the buffer and cut
  /// at 255 characters as a text of the system would be.
  void writeLine(std::initializer_list<std::string_view> pieces);
  Line beginLine() { return Line(buffer_.get() + used_); }
  void endLine(Line line);
  /// Writes what is left; a replacement then takes the old file's place. A failure is
  /// run-time error 101 (or the error of the rename), the old file still in place.
  void close();
  /// The two halves of close(), for files that take their places together: finish() writes
  /// what is left and forces a replacement to the disk (failures as close()'s, the old file
  /// still in place); install() puts the replacement in the old file's place and returns 0
  /// or the DOS error number. A file that is no replacement is whole after finish().
  void finish();
  int install();
  /// Every piece of the file, in order, is also handed to copy just before it is written:
  /// for a second form of the same text.
  void copyTo(std::function<void(std::string_view)> copy) { copy_ = std::move(copy); }
  /// Bytes written so far, those still in the buffer included.
  std::int64_t bytesWritten() const { return flushed_ + static_cast<std::int64_t>(used_); }

 private:
  void flush();
  void flushWholeBuffer();  // the buffer past kWriteBuffer: its first kWriteBuffer bytes

  void startAnew(HostFiles* files, std::string_view path);
  [[noreturn]] void fail(int code, int systemError);

  File file_;
  HostFiles* files_ = nullptr;  // the one that made it; none for standard output
  std::string path_;            // as the board names it; "standard output"
  Replacement replacement_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;  // of buffer_, below kWriteBuffer between calls
  std::int64_t flushed_ = 0;
  std::int64_t writtenBack_ = 0;  // sent on its way to the disk
  bool failed_ = false;
  std::function<void(std::string_view)> copy_;
};

}  // namespace platform
