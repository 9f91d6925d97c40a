/* The floor the benchmark measures vorn against: the simplest reader of the same board that
 * does the same reads and writes about as much, with one stat per file and no more. It
 * knows the benchmark's boards only: every path is on drive C:, names are lower case on
 * disk, EXTENDED.DAT has nine-line records.
 *
 *   floor <drive C: directory> <list file> */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

// An extended record is nine lines of 51 bytes, 459 in all, each line a length byte and room for
// 50 characters.
enum { kHostSize = 9471, kAreaSize = 98, kFileSize = 146, kExtendedSize = 459, kLineSize = 51 };

/* A counted string of the board as a C string; "C:\X\Y" becomes root/X/Y. */
static void boardPath(const char* root, const unsigned char* counted, size_t capacity, char* out,
                      size_t outSize) {
  // A length byte above the field's capacity is cut to it, or the copy would run on into the next
  // field.
  size_t length = counted[0] < capacity ? counted[0] : capacity;
  size_t at = (size_t)snprintf(out, outSize, "%s", root);
  // Starting at 2 drops the drive letter and its colon; stopping one short of outSize leaves room
  // for the zero byte.
  for (size_t i = 2; i < length && at + 1 < outSize; ++i) {
    char c = (char)counted[1 + i];
    out[at++] = c == '\\' ? '/' : c;
  }
  out[at] = '\0';
}

// The buffer out needs capacity + 1 bytes. The length returned is the field's own, which a zero
// byte inside the text does not shorten.
static size_t text(const unsigned char* counted, size_t capacity, char* out) {
  size_t length = counted[0] < capacity ? counted[0] : capacity;
  memcpy(out, counted + 1, length);
  out[length] = '\0';
  return length;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* root = argv[1];
  char path[4096], dataPath[2048];
  static unsigned char host[kHostSize];
  snprintf(path, sizeof path, "%s/BBS/QUENDRAL.DAT", root);
  FILE* hostFile = fopen(path, "rb");
  if (hostFile == NULL || fread(host, 1, kHostSize, hostFile) != kHostSize) return 1;
  fclose(hostFile);
  boardPath(root, host, 255, dataPath, sizeof dataPath);

  snprintf(path, sizeof path, "%s/EXTENDED.DAT", dataPath);
  FILE* extended = fopen(path, "rb");
  snprintf(path, sizeof path, "%s/BBS/AREAS.DAT", root);
  FILE* areas = fopen(path, "rb");
  FILE* list = fopen(argv[2], "wb");
  if (extended == NULL || areas == NULL || list == NULL) return 1;

  unsigned char area[kAreaSize], record[kFileSize], more[kExtendedSize];
  long files = 0, kilobytes = 0;
  while (fread(area, 1, kAreaSize, areas) == kAreaSize) {
    char dirName[16], download[2048], name[16], description[64], date[16], line[512];
    text(area + 41, 12, dirName);
    boardPath(root, area + 54, 40, download, sizeof download);
    fprintf(list, "\r\n[ %s ]\r\n", dirName);
    snprintf(path, sizeof path, "%s/%s.DIR", dataPath, dirName);
    FILE* dir = fopen(path, "rb");
    if (dir == NULL) return 1;
    while (fread(record, 1, kFileSize, dir) == kFileSize) {
      size_t length = text(record, 12, name);
      char compact[16];
      size_t c = 0;
      // Blanks are dropped for the lookup on disk only: "AB   .ZIP" is sought as "ab.zip", while
      // name keeps its blanks for the list.
      for (size_t i = 0; i < length; ++i) {
        if (name[i] != ' ')
          compact[c++] = (char)(name[i] >= 'A' && name[i] <= 'Z' ? name[i] + 32 : name[i]);
      }
      compact[c] = '\0';
      // No slash goes between the two: the area's path has to end in its own "\", which boardPath
      // turns into "/".
      snprintf(path, sizeof path, "%s%s", download, compact);
      struct stat st;
      int online = stat(path, &st) == 0;
      // These two bytes count units of 128 bytes, eight to a kilobyte: 20 and 3 make 788, shown as
      // 98k with the remainder dropped.
      unsigned kb = ((unsigned)record[79] | (unsigned)record[80] << 8) / 8u;
      text(record + 13, 60, description);
      text(record + 120, 8, date);
      if (online) kilobytes += kb;
      ++files;
      int n =
          online ? snprintf(line, sizeof line, "%s %6uk %s  %.47s\r\n", name, kb, date, description)
                 : snprintf(line, sizeof line, "%s OFFLINE %s  %.47s\r\n", name, date, description);
      fwrite(line, 1, (size_t)n, list);
      // Put together low byte first, so neither alignment nor the machine's byte order matters.
      // Four bytes of 0xFF give -1, and a negative index skips the extended lines.
      int32_t index = (int32_t)((uint32_t)record[131] | (uint32_t)record[132] << 8 |
                                (uint32_t)record[133] << 16 | (uint32_t)record[134] << 24);
      if (index >= 0 && fseek(extended, (long)index * kExtendedSize, SEEK_SET) == 0 &&
          fread(more, 1, kExtendedSize, extended) == kExtendedSize) {
        for (int k = 0; k < 9; ++k) {
          char extra[64];
          // A line shorter than two characters ends the description, whatever the lines after it
          // hold.
          if (text(more + k * kLineSize, 50, extra) < 2) break;
          n = snprintf(line, sizeof line, "                               %.47s\r\n", extra);
          fwrite(line, 1, (size_t)n, list);
        }
      }
    }
    fclose(dir);
  }
  // Offline files count in the first total but add nothing to the second.
  fprintf(list, "Total Files : %ld files totaling %ld k.\r\n", files, kilobytes);
  fclose(list);
  fclose(extended);
  fclose(areas);
  return 0;
}
