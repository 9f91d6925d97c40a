// Writes a synthetic board for the benchmark: areas x files, half of the files with an
// extended description, four in five present on disk under lower-case names, the rest
// offline. With --one-directory every area shares a single download directory.
//
//   make_board <directory> <areas> <files per area> [--one-directory]
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/ascii.h"
#include "tools/board_fixture.h"

namespace {

// The element size is 1, so fwrite's result is a byte count, and anything short of the whole block
// ends the run with status 1.
void writeAll(std::FILE* out, const fixture::Bytes& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
    std::perror("write");
    std::exit(1);
  }
}

std::FILE* create(const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return out;
}

// Pads with zeros but never cuts: with prefix A and 4 digits, 12 gives A0012 and 12345 gives
// A12345, so different numbers keep different names.
std::string numbered(const char* prefix, long n, int digits) {
  std::string digitsText = std::to_string(n);
  std::string text = prefix;
  if (digitsText.size() < static_cast<std::size_t>(digits)) {
    text.append(static_cast<std::size_t>(digits) - digitsText.size(), '0');
  }
  text += digitsText;
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = base::lowerAscii(c);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: make_board <directory> <areas> <files per area> [--one-directory]\n");
    return 2;
  }
  // The directory c plays the part of drive C: a path such as C:\BBS written into the files below
  // is the directory BBS under it.
  std::string root = std::string(argv[1]) + "/c";
  long areas = std::atol(argv[2]);
  long perArea = std::atol(argv[3]);
  bool oneDirectory = argc > 4 && std::string(argv[4]) == "--one-directory";
  mkdir(argv[1], 0755);
  // Parents come before children because mkdir makes one level only; the empty entry is c itself.
  // The results are not looked at, so directories that already exist are reused.
  for (const char* d : {"", "/BBS", "/BBS/DATA", "/FILES"}) mkdir((root + d).c_str(), 0755);

  fixture::writeFile(
      root + "/BBS/QUENDRAL.DAT",
      fixture::hostMainBytes(
          {"C:\\BBS\\DATA\\", "Benchmark Board", "555-0199", "Bench Sysop", {{1, 100, 200, 0}}}));
  fixture::writeFile(root + "/BBS/VORN.CFG",
                     fixture::crlfLines({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "",
                                         "C:\\BBS\\AREAS.DAT", "", "", ""}));
  std::vector<fixture::Area> entries;
  for (long a = 0; a < areas; ++a) {
    // Only the download path is shared under --one-directory. The area's own name stays A0000,
    // A0001 and so on, and must match the name of the .DIR file created for it further down.
    std::string directory = oneDirectory ? std::string("ALL") : numbered("A", a, 4);
    entries.push_back({"Benchmark area " + std::to_string(a + 1), numbered("A", a, 4),
                       "C:\\FILES\\" + directory + "\\", static_cast<std::uint8_t>(a % 2),
                       static_cast<std::uint8_t>(a % 3 == 0), 0});
  }
  fixture::writeFile(root + "/BBS/AREAS.DAT", fixture::areaEntriesBytes(entries));

  std::FILE* extended = create(root + "/BBS/DATA/EXTENDED.DAT");
  // Number of the next record in EXTENDED.DAT, counted over all areas. Files 0, 2 and 4 get
  // records 0, 1 and 2; a file without an extended description carries -1 instead.
  std::int32_t extendedCount = 0;
  // Not restarted for each area, so file names stay unique even when all areas share one
  // directory.
  long file = 0;
  for (long a = 0; a < areas; ++a) {
    std::string directory =
        root + "/FILES/" + (oneDirectory ? std::string("ALL") : numbered("A", a, 4));
    mkdir(directory.c_str(), 0755);
    std::FILE* dir = create(root + "/BBS/DATA/" + numbered("A", a, 4) + ".DIR");
    for (long i = 0; i < perArea; ++i, ++file) {
      std::string name = numbered("F", file, 7) + ".ZIP";
      bool hasExtended = file % 2 == 0;
      // Spreads the sizes between 1000 and 2000999: file 1 gets 8919, file 253 gets 4507. The size
      // stands in the record only, as the file made on disk is empty.
      std::uint32_t size = static_cast<std::uint32_t>(1000 + (file * 7919) % 2000000);
      // The record takes extendedCount before it is raised below, so it points at the extended
      // record about to be written. The day number goes back by 0 to 59 days while the date text
      // stays the same.
      writeAll(dir, fixture::fileRecordBytes(
                        {fixture::paddedName(name),
                         "Synthetic file " + std::to_string(file) + " |12of the |09benchmark board",
                         static_cast<std::int16_t>(file % 5),
                         static_cast<std::uint16_t>(file % 300), size, "Bench Uploader", "03/01/97",
                         static_cast<std::uint16_t>(fixture::dayOf(1997, 3, 1) - file % 60),
                         hasExtended ? extendedCount : -1}));
      if (hasExtended) {
        writeAll(extended, fixture::extendedRecordBytes(
                               {"Second line of the description of " + name,
                                "A third line, with ^3colour codes^0 to strip", "And a fourth."},
                               9));
        ++extendedCount;
      }
      // Files 4, 9, 14 and so on are left out. As 5 is odd, the missing ones fall on files with
      // and without an extended description alike: 4 has one, 9 has none.
      if (file % 5 != 4) {
        std::FILE* present = create(directory + "/" + lower(name));
        std::fclose(present);
      }
    }
    std::fclose(dir);
  }
  std::fclose(extended);
  return 0;
}
