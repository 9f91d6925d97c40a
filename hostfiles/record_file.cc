/*
 * Reads and writes fixed-size records through one file position, serving reads from a buffer
 * filled in large pieces. Opening or creating resets position, length and buffer before the
 * platform call. Access by record number sets the position and then goes through the sequential
 * calls. A write empties the buffer and can raise the known length, so later reads and counts take
 * it in.
 */
#include "hostfiles/record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hostfiles/share_mode.h"
#include "platform/file_problem.h"
#include "platform/process.h"

namespace hostfiles {
namespace {

// With 146-byte records a full buffer holds 448 whole ones and 128 bytes of the next, which the
// following fill reads again.
constexpr std::size_t kReadAhead = 65536;

}  // namespace

void RecordFile::startAnew(platform::HostFiles& files, std::string_view path,
                           std::size_t recordSize) {
  files_ = &files;
  path_ = path;
  recordSize_ = recordSize;
  position_ = 0;
  knownLength_ = -1;
  aheadFilled_ = 0;
}

int RecordFile::open(platform::HostFiles& files, std::string_view path, std::size_t recordSize,
                     std::uint8_t shareCode) {
  startAnew(files, path, recordSize);
  int error = files.open(path, accessOf(shareCode), file_);
  if (error == 0) knownLength_ = file_.lengthAtOpen();
  return error;
}

int RecordFile::create(platform::HostFiles& files, std::string_view path, std::size_t recordSize) {
  startAnew(files, path, recordSize);
  return files.create(path, file_, platform::kSharedFile);
}

int RecordFile::createReplacement(platform::HostFiles& files, std::string_view path,
                                  std::size_t recordSize) {
  startAnew(files, path, recordSize);
  return replacement_.begin(files, path, file_);
}

int RecordFile::createReplacementAt(platform::HostFiles& files, std::string_view newPath,
                                    std::string_view path, std::size_t recordSize) {
  // Errors name the file being replaced, not newPath.
  startAnew(files, path, recordSize);
  return replacement_.beginAt(files, newPath, path, file_);
}

void RecordFile::fail(int code, const char* doing, int systemError) const {
  platform::ioFailure(code, platform::failedWhile(files_, doing, path_, code, systemError));
}

void RecordFile::commit() {
  if (int error = replacement_.commit(file_); error != 0) fail(error, "replacing");
}

std::int64_t RecordFile::fileLength() {
  std::int64_t length = file_.length();
  if (length < 0) fail(100, "reading", errno);
  knownLength_ = length;
  return length;
}

std::int32_t RecordFile::count() {
  std::int64_t length = knownLength_ >= 0 ? knownLength_ : fileLength();
  // The division drops a partial record: 342 bytes of 146-byte records count as 2.
  return static_cast<std::int32_t>(length / static_cast<std::int64_t>(recordSize_));
}

// The file is asked only once the known length is reached. After rewind() or create() that length
// is -1, so the first test passes at once.
bool RecordFile::atEnd() { return position_ >= knownLength_ && position_ >= fileLength(); }

void RecordFile::readAtOffset(std::int64_t offset, MutableBytes record) {
  std::int64_t aheadEnd = aheadAt_ + static_cast<std::int64_t>(aheadFilled_);
  // A record that straddles the buffer's end is not held: at offset 65408, 146 bytes reach 65554,
  // past 65536, so the next fill starts at that record.
  if (offset < aheadAt_ || offset + static_cast<std::int64_t>(record.size()) > aheadEnd) {
    std::size_t room = std::max(kReadAhead, record.size());
    if (aheadRoom_ < room) {
      ahead_.reset(new std::uint8_t[room]);
      aheadRoom_ = room;
    }
    // Emptied before the read, so that a failure leaves no old range claimed for bytes it may have
    // overwritten.
    aheadFilled_ = 0;
    errno = 0;  // a failure that set none is told by its DOS error
    long got = file_.readAt(offset, ahead_.get(), room, knownLength_);
    if (got < 0) fail(100, "reading", errno);
    aheadFilled_ = static_cast<std::size_t>(got);
    aheadAt_ = offset;
    // Getting less than was asked for is normal near the end of the file; only less than one
    // record is an error.
    if (aheadFilled_ < record.size()) {
      platform::ioFailure(100, "reading " + platform::namedPath(*files_, path_) +
                                   ": the file ends inside a record");
    }
  }
  std::memcpy(record.data(), ahead_.get() + (offset - aheadAt_), record.size());
}

void RecordFile::readNext(MutableBytes record) {
  readAtOffset(position_, record.first(recordSize_));
  // A failed read does not get here, so the position stays at the record that failed.
  position_ += static_cast<std::int64_t>(recordSize_);
}

void RecordFile::readAt(std::int32_t number, MutableBytes record) {
  if (number < 0) fail(100, "reading");
  // Widened before multiplying: record 20,000,000 of 146 bytes starts at 2,920,000,000, too large
  // for 32 signed bits.
  position_ = static_cast<std::int64_t>(number) * static_cast<std::int64_t>(recordSize_);
  readNext(record);
}

void RecordFile::writeAt(std::int32_t number, Bytes record) {
  if (number < 0) fail(101, "writing");
  position_ = static_cast<std::int64_t>(number) * static_cast<std::int64_t>(recordSize_);
  writeNext(record);
}

void RecordFile::writeNext(Bytes record) {
  aheadFilled_ = 0;
  errno = 0;
  if (file_.writeAt(position_, record.data(), recordSize_) != recordSize_) {
    fail(101, "writing", errno);
  }
  position_ += static_cast<std::int64_t>(recordSize_);
  // Rewriting an early record must not shrink the known length.
  knownLength_ = std::max(knownLength_, position_);
}

void RecordFile::sync() {
  errno = 0;
  if (!file_.sync()) fail(101, "writing", errno);
}

void RecordFile::close() {
  // Cleared first, so that this state is gone even when closing fails.
  aheadFilled_ = 0;
  knownLength_ = -1;
  errno = 0;
  if (!file_.close()) fail(101, "closing", errno);
}

Text hostFilePath(std::string_view directory, std::string_view name) {
  return joinText({joinDirectory(directory), name});
}

int openHostFile(platform::HostFiles& files, RecordFile& file, std::string_view directory,
                 std::string_view name, std::size_t recordSize, std::uint8_t shareCode) {
  // A missing file gives 2, a missing directory 3.
  return file.open(files, hostFilePath(directory, name), recordSize, shareCode);
}

}  // namespace hostfiles
