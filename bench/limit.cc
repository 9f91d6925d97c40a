// The least work the job can be done with, for the benchmark to measure vorn against: every
// file of the board read once in large reads, each download directory listed once with
// getdents64 into a hash of its names folded to lower case (no stat per file, one probe per
// record), each line composed by hand, and a list of the size vorn wrote (padded or cut to
// it) written in large writes to a temporary file, forced to the disk and renamed over the
// list, the directory forced too, as vorn does. It knows the benchmark's boards only: every
// path is on drive C:, EXTENDED.DAT has nine-line records.
//
//   limit <drive C: directory> <list file> <bytes>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::size_t kHostSize = 9471, kAreaSize = 98, kFileSize = 146, kExtendedSize = 459,
                      kLineSize = 51;

std::string readWhole(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::exit(1);
  std::string bytes;
  char buffer[1 << 20];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

std::string_view counted(const char* at, std::size_t capacity) {
  std::size_t length = static_cast<unsigned char>(at[0]);
  return {at + 1, length < capacity ? length : capacity};
}

// "C:\X\Y\" as root/X/Y/.
std::string boardPath(const std::string& root, std::string_view text) {
  std::string path = root;
  for (std::size_t i = 2; i < text.size(); ++i) path += text[i] == '\\' ? '/' : text[i];
  return path;
}

// The names of one directory, folded to lower case: getdents64, nothing else.
std::unordered_set<std::string> listDirectory(const std::string& path) {
  std::unordered_set<std::string> names;
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  alignas(8) char buffer[1 << 16];
  for (long got; (got = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0;) {
    for (long at = 0; at < got;) {
      auto length = *reinterpret_cast<unsigned short*>(buffer + at + 16);
      std::string name(buffer + at + 19);
      for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
      names.insert(std::move(name));
      at += length;
    }
  }
  close(fd);
  return names;
}

void append(std::string& out, std::string_view text, std::size_t most) {
  out.append(text.data(), text.size() < most ? text.size() : most);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// A description as the list shows it: its colour codes ("|NN", "^N") left out, at most 47
// characters.
void appendDescription(std::string& out, std::string_view text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size() && kept < 47;) {
    if (text[i] == '|' && i + 2 < text.size() && digit(text[i + 1]) && digit(text[i + 2])) {
      i += 3;
    } else if (text[i] == '^' && i + 1 < text.size() && digit(text[i + 1])) {
      i += 2;
    } else {
      out += text[i++];
      ++kept;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::string root = argv[1];
  std::string listPath = argv[2];
  std::size_t wanted = std::strtoull(argv[3], nullptr, 10);
  std::string host = readWhole(root + "/BBS/QUENDRAL.DAT");
  if (host.size() < kHostSize) return 1;
  std::string dataPath = boardPath(root, counted(host.data(), 255));
  std::string extended = readWhole(dataPath + "/EXTENDED.DAT");
  std::string areas = readWhole(root + "/BBS/AREAS.DAT");

  std::string temporary = listPath + ".limit";
  int list = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (list < 0) return 1;
  std::string out;
  std::size_t written = 0;
  auto flush = [&](bool all) {
    if (out.size() < (1 << 20) && !all) return;
    std::size_t take = written + out.size() > wanted ? wanted - written : out.size();
    if (take > 0 && write(list, out.data(), take) != static_cast<ssize_t>(take)) std::exit(1);
    written += take;
    out.clear();
  };
  std::string lastDirectory;
  std::unordered_set<std::string> names;
  for (std::size_t a = 0; a + kAreaSize <= areas.size(); a += kAreaSize) {
    const char* area = areas.data() + a;
    std::string_view dirName = counted(area + 41, 12);
    std::string download = boardPath(root, counted(area + 54, 40));
    if (download != lastDirectory) {
      names = listDirectory(download);
      lastDirectory = download;
    }
    out += "\r\n[ ";
    out += dirName;
    out += " ]\r\n";
    std::string dir = readWhole(dataPath + "/" + std::string(dirName) + ".DIR");
    for (std::size_t r = 0; r + kFileSize <= dir.size(); r += kFileSize) {
      const char* record = dir.data() + r;
      std::string_view name = counted(record, 12);
      std::string compact;
      for (char c : name) {
        if (c != ' ') compact += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
      }
      append(out, name, 12);
      out += ' ';
      if (names.count(compact) != 0) {
        unsigned kb = (static_cast<unsigned char>(record[79]) |
                       static_cast<unsigned>(static_cast<unsigned char>(record[80])) << 8) /
                      8u;
        char size[16];
        int n = std::snprintf(size, sizeof size, "%6uk ", kb);
        out.append(size, static_cast<std::size_t>(n));
      } else {
        out += "OFFLINE ";
      }
      append(out, counted(record + 120, 8), 8);
      out += "  ";
      appendDescription(out, counted(record + 13, 60));
      out += "\r\n";
      std::int32_t index;
      std::memcpy(&index, record + 131, 4);
      if (index >= 0 && (static_cast<std::size_t>(index) + 1) * kExtendedSize <= extended.size()) {
        const char* more = extended.data() + static_cast<std::size_t>(index) * kExtendedSize;
        for (int k = 0; k < 9; ++k) {
          std::string_view line = counted(more + k * kLineSize, 50);
          if (line.size() < 2) break;
          out += "                               ";
          appendDescription(out, line);
          out += "\r\n";
        }
      }
      flush(false);
    }
  }
  // The size vorn's list has: what the line composition above left out is filler.
  while (written + out.size() < wanted)
    out.append(wanted - written - out.size() < 4096 ? wanted - written - out.size() : 4096, ' ');
  flush(true);
  if (fsync(list) != 0 || close(list) != 0) return 1;
  if (std::rename(temporary.c_str(), listPath.c_str()) != 0) return 1;
  std::string directory =
      listPath.substr(0, listPath.rfind('/') == std::string::npos ? 0 : listPath.rfind('/'));
  int dirFd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return 0;
}
