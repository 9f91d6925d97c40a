// Files of fixed-size records numbered from 0. Opening reports its DOS error number to the
// caller; every later operation that fails ends the run as a run-time input/output error:
// a read short of a whole record is 100, a write short of one 101.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "hostfiles/bytes.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/replacement.h"

namespace hostfiles {

class RecordFile {
 public:
  /// Opens with the access of the share code.
  int open(platform::HostFiles& files, std::string_view path, std::size_t recordSize,
           std::uint8_t shareCode);
  /// Creates the file, or empties it; open for reading and writing.
  int create(platform::HostFiles& files, std::string_view path, std::size_t recordSize);
  /// A new file that replaces the one at path only at commit(), when it is whole; until
  /// then, and when the run ends before, the old file stays as it was.
  int createReplacement(platform::HostFiles& files, std::string_view path, std::size_t recordSize);
  /// As createReplacement, under a name of the board's (platform::Replacement::beginAt).
  int createReplacementAt(platform::HostFiles& files, std::string_view newPath,
                          std::string_view path, std::size_t recordSize);
  /// The replacement takes the old file's place; a failure ends the run as a run-time
  /// input/output error, with the old file still in place.
  void commit();

  bool isOpen() const { return file_.isOpen(); }
  std::size_t recordSize() const { return recordSize_; }

  /// Whole records in the file, by its length as last learnt: at open, by writing, or when
  /// atEnd() last looked for more.
  std::int32_t count();
  /// The read position is at or beyond the end of the file (a partial record at the end
  /// is not the end yet: reading it fails).
  bool atEnd();
  void readNext(MutableBytes record);
  void readAt(std::int32_t number, MutableBytes record);
  void writeNext(Bytes record);
  void writeAt(std::int32_t number, Bytes record);
  /// Forces what was written to the disk.
  void sync();
  void close();

  /// The open file itself, for locking it and asking its state.
  platform::File& file() { return file_; }
  /// Back to record 0, read from the file again rather than from what was read ahead: for
  /// a file that another process may have changed since.
  void rewind() {
    position_ = 0;
    knownLength_ = -1;
    aheadFilled_ = 0;
  }

 private:
  void readAtOffset(std::int64_t offset, MutableBytes record);
  std::int64_t fileLength();

  platform::File file_;
  platform::Replacement replacement_;
  platform::HostFiles* files_ = nullptr;  // the one that opened it

  std::string path_;  // as the board names it, for the error lines

  void startAnew(platform::HostFiles& files, std::string_view path, std::size_t recordSize);
  [[noreturn]] void fail(int code, const char* doing, int systemError = 0) const;
  std::size_t recordSize_ = 1;
  std::int64_t position_ = 0;
  // The length last asked of the file: a position short of it is not the end, and needs no
  // system call to say so. Asked again only at that length, where the file may have grown.
  std::int64_t knownLength_ = -1;
  // Read-ahead for sequential reading: a .DIR of a quarter of a million records is read
  // in large pieces rather than one system call per record. The room is made once and
  // filled by the reads alone: clearing it first would cost as much as the copy.
  std::unique_ptr<std::uint8_t[]> ahead_;
  std::size_t aheadRoom_ = 0;
  std::size_t aheadFilled_ = 0;
  std::int64_t aheadAt_ = 0;
};

/// joinDirectory(directory) + name: the path openHostFile opens.
Text hostFilePath(std::string_view directory, std::string_view name);

/// The opener of a host record file: joinDirectory(directory) + name, opened with the share
/// code. Returns the DOS error number.
int openHostFile(platform::HostFiles& files, RecordFile& file, std::string_view directory,
                 std::string_view name, std::size_t recordSize, std::uint8_t shareCode);

}  // namespace hostfiles
