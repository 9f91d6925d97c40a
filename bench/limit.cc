// The least work the job can be done with, for the benchmark to measure vorn against: every
// file of the board read once in large reads, each download directory listed once with
// getdents64 into an open-addressing hash of its names folded to lower case (no stat per
// file, one probe per record, no allocation per name), each line composed by hand straight
// into the output buffer, and a list of the size vorn wrote (padded or cut to it) written in
// large writes to a temporary file, forced to the disk every 16 MiB behind the writing and
// once more at the end, then renamed over the list, the directory forced too, as vorn does.
// It knows the benchmark's boards only: every path is on drive C:, EXTENDED.DAT has
// nine-line records, read in windows as the records go forward.
//
//   limit <drive C: directory> <list file> <bytes>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kHostSize = 9471, kAreaSize = 98, kFileSize = 146, kExtendedSize = 459,
                      kLineSize = 51, kWindow = 1 << 20, kOutput = 1 << 20;

[[noreturn]] void fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

struct Bytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};

// One allocation of the file's size and reads of it whole, no zeroing, no growing.
Bytes readWhole(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) fail(path);
  Bytes bytes{std::unique_ptr<char[]>(new char[static_cast<std::size_t>(st.st_size) + 1]), 0};
  for (ssize_t got; bytes.size < static_cast<std::size_t>(st.st_size) &&
                    (got = read(fd, bytes.data.get() + bytes.size,
                                static_cast<std::size_t>(st.st_size) - bytes.size)) > 0;) {
    bytes.size += static_cast<std::size_t>(got);
  }
  close(fd);
  return bytes;
}

std::string_view counted(const char* at, std::size_t capacity) {
  std::size_t length = static_cast<unsigned char>(at[0]);
  return {at + 1, length < capacity ? length : capacity};
}

char folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// "C:\X\Y\" as root/X/Y (no separator at the end).
std::string boardPath(const std::string& root, std::string_view text) {
  std::string path = root;
  for (std::size_t i = 2; i < text.size(); ++i) path += text[i] == '\\' ? '/' : text[i];
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::uint32_t hashOf(const char* name, std::size_t length) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < length; ++i)
    h = (h ^ static_cast<unsigned char>(name[i])) * 16777619u;
  return h;
}

// The names of one directory, folded to lower case, in one block with a table of slots
// (hash, offset of the length byte) probed linearly. Built once per directory.
class NameSet {
 public:
  void read(const std::string& path) {
    names_.clear();
    std::size_t count = 0;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      alignas(8) static char buffer[1 << 17];
      for (long got; (got = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0;) {
        for (long at = 0; at < got;) {
          unsigned short record;
          std::memcpy(&record, buffer + at + 16, sizeof record);
          const char* name = buffer + at + 19;
          std::size_t length = std::strlen(name);
          names_.push_back(static_cast<char>(length));
          for (std::size_t i = 0; i < length; ++i) names_.push_back(folded(name[i]));
          ++count;
          at += record;
        }
      }
      close(fd);
    }
    std::size_t slots = 16;
    while (slots < count * 2) slots *= 2;
    mask_ = slots - 1;
    slots_.assign(slots, Slot{0, kEmpty});
    for (std::size_t at = 0; at < names_.size(); at += 1 + static_cast<unsigned char>(names_[at])) {
      std::size_t length = static_cast<unsigned char>(names_[at]);
      std::uint32_t h = hashOf(names_.data() + at + 1, length);
      std::size_t s = h & mask_;
      while (slots_[s].offset != kEmpty) s = (s + 1) & mask_;
      slots_[s] = Slot{h, static_cast<std::uint32_t>(at)};
    }
  }

  bool holds(const char* name, std::size_t length) const {
    std::uint32_t h = hashOf(name, length);
    for (std::size_t s = h & mask_; slots_[s].offset != kEmpty; s = (s + 1) & mask_) {
      const Slot& slot = slots_[s];
      if (slot.hash == h && static_cast<unsigned char>(names_[slot.offset]) == length &&
          std::memcmp(names_.data() + slot.offset + 1, name, length) == 0) {
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  struct Slot {
    std::uint32_t hash, offset;
  };
  std::vector<char> names_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

// Forces the file to the disk on a thread of its own each time it is asked, and once the
// last asking is done, stops: the disk's cache then never holds the whole list at the end.
class FlushBehind {
 public:
  explicit FlushBehind(int fd)
      : thread_([this, fd] {
          std::unique_lock lock(mutex_);
          for (;;) {
            asked_.wait(lock, [this] { return wanted_ || stopping_; });
            if (!wanted_) return;
            wanted_ = false;
            lock.unlock();
            fdatasync(fd);
            lock.lock();
          }
        }) {}
  ~FlushBehind() { stop(); }
  // Waits for the flush at hand, if any.
  void stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    asked_.notify_one();
    thread_.join();
  }
  void ask() {
    {
      std::lock_guard lock(mutex_);
      wanted_ = true;
    }
    asked_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable asked_;
  bool wanted_ = false, stopping_ = false;
  std::thread thread_;
};

// The list as it is composed: lines go straight into one buffer, written out in large
// writes, cut at the size wanted.
class Output {
 public:
  Output(int fd, std::size_t wanted)
      : fd_(fd), wanted_(wanted), buffer_(new char[kOutput + 4096]), flushBehind_(fd) {}

  // Room for one line of at most 4096 bytes.
  char* line() { return buffer_.get() + used_; }
  void lineEnds(char* end) {
    used_ = static_cast<std::size_t>(end - buffer_.get());
    if (used_ >= kOutput) flush();
  }
  void flush() {
    std::size_t take = written_ + used_ > wanted_ ? wanted_ - written_ : used_;
    if (take > 0 && write(fd_, buffer_.get(), take) != static_cast<ssize_t>(take)) fail("write");
    written_ += take;
    used_ = 0;
    if (written_ - flushed_ >= kFlushPiece) {
      flushBehind_.ask();
      flushed_ = written_;
    }
  }
  // The size vorn's list has: what the composition above left out is filler. Nothing is
  // forced behind the writing after it.
  void padToSize() {
    flush();
    while (written_ < wanted_) {
      std::size_t n = wanted_ - written_ < kOutput ? wanted_ - written_ : kOutput;
      std::memset(buffer_.get(), ' ', n);
      used_ = n;
      flush();
    }
    flushBehind_.stop();
  }

 private:
  static constexpr std::size_t kFlushPiece = 16 << 20;
  int fd_;
  std::size_t wanted_, written_ = 0, used_ = 0, flushed_ = 0;
  std::unique_ptr<char[]> buffer_;
  FlushBehind flushBehind_;
};

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// A description as the list shows it: its colour codes ("|NN", "^N") left out, at most 47
// characters, in one pass.
char* putDescription(char* out, std::string_view text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size() && kept < 47;) {
    char c = text[i];
    if (c == '|' && i + 2 < text.size() && digit(text[i + 1]) && digit(text[i + 2])) {
      i += 3;
    } else if (c == '^' && i + 1 < text.size() && digit(text[i + 1])) {
      i += 2;
    } else {
      *out++ = c;
      ++kept;
      ++i;
    }
  }
  return out;
}

// Kilobytes grouped by thousands, right-aligned in six columns, then "k ".
char* putKilobytes(char* out, unsigned kb) {
  char digits[8];
  int n = 0;
  int group = 0;
  do {
    if (group == 3) {
      digits[n++] = ',';
      group = 0;
    }
    digits[n++] = static_cast<char>('0' + kb % 10);
    kb /= 10;
    ++group;
  } while (kb != 0);
  for (int pad = n; pad < 6; ++pad) *out++ = ' ';
  while (n > 0) *out++ = digits[--n];
  *out++ = 'k';
  *out++ = ' ';
  return out;
}

// EXTENDED.DAT read forward in windows of whole records.
class ExtendedReader {
 public:
  explicit ExtendedReader(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)), window_(new char[kWindow]) {
    if (fd_ < 0) fail(path.c_str());
  }
  const char* record(std::int32_t index) {
    std::size_t at = static_cast<std::size_t>(index) * kExtendedSize;
    if (at < start_ || at + kExtendedSize > start_ + size_) {
      std::size_t want = kWindow / kExtendedSize * kExtendedSize;
      ssize_t got = pread(fd_, window_.get(), want, static_cast<off_t>(at));
      if (got < static_cast<ssize_t>(kExtendedSize)) return nullptr;
      start_ = at;
      size_ = static_cast<std::size_t>(got);
    }
    return window_.get() + (at - start_);
  }

 private:
  int fd_;
  std::unique_ptr<char[]> window_;
  std::size_t start_ = 0, size_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::string root = argv[1];
  std::string listPath = argv[2];
  std::size_t wanted = std::strtoull(argv[3], nullptr, 10);
  Bytes host = readWhole((root + "/BBS/QUENDRAL.DAT").c_str());
  if (host.size < kHostSize) return 1;
  std::string dataPath = boardPath(root, counted(host.data.get(), 255));
  ExtendedReader extended(dataPath + "/EXTENDED.DAT");
  Bytes areas = readWhole((root + "/BBS/AREAS.DAT").c_str());

  std::string temporary = listPath + ".limit";
  int list = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (list < 0) fail(temporary.c_str());
  Output output(list, wanted);
  std::string lastDirectory;
  NameSet names;
  std::string dirPath;
  for (std::size_t a = 0; a + kAreaSize <= areas.size; a += kAreaSize) {
    const char* area = areas.data.get() + a;
    std::string_view dirName = counted(area + 41, 12);
    std::string download = boardPath(root, counted(area + 54, 40));
    if (download != lastDirectory) {
      names.read(download);
      lastDirectory = download;
    }
    char* out = output.line();
    out = put(out, "\r\n[ ");
    out = put(out, dirName);
    out = put(out, " ]\r\n");
    output.lineEnds(out);
    dirPath.assign(dataPath).append("/").append(dirName).append(".DIR");
    Bytes dir = readWhole(dirPath.c_str());
    for (std::size_t r = 0; r + kFileSize <= dir.size; r += kFileSize) {
      const char* record = dir.data.get() + r;
      std::string_view name = counted(record, 12);
      char compact[12];
      std::size_t length = 0;
      for (char c : name) {
        if (c != ' ') compact[length++] = folded(c);
      }
      out = output.line();
      out = put(out, name);
      *out++ = ' ';
      if (names.holds(compact, length)) {
        unsigned bytes =
            static_cast<unsigned char>(record[78]) +
            128u * (static_cast<unsigned char>(record[79]) |
                    static_cast<unsigned>(static_cast<unsigned char>(record[80])) << 8);
        out = putKilobytes(out, bytes / 1024u);
      } else {
        out = put(out, "OFFLINE ");
      }
      out = put(out, counted(record + 120, 8));
      out = put(out, "  ");
      out = putDescription(out, counted(record + 13, 60));
      out = put(out, "\r\n");
      std::int32_t index;
      std::memcpy(&index, record + 131, sizeof index);
      if (index >= 0) {
        if (const char* more = extended.record(index)) {
          for (int k = 0; k < 9; ++k) {
            std::string_view line = counted(more + k * kLineSize, 50);
            if (line.size() < 2) break;
            out = put(out, "                               ");
            out = putDescription(out, line);
            out = put(out, "\r\n");
          }
        }
      }
      output.lineEnds(out);
    }
  }
  output.padToSize();
  if (fsync(list) != 0 || close(list) != 0) fail("fsync");
  if (std::rename(temporary.c_str(), listPath.c_str()) != 0) fail("rename");
  std::size_t slash = listPath.rfind('/');
  std::string directory = slash == std::string::npos ? "." : listPath.substr(0, slash);
  int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return 0;
}
