// The text-file reader (configuration, header, footer) on any bytes: lines end at CR LF, a
// lone CR or LF, the end of the file or a character 26, and no line passes 255 characters.
#include <cstdint>

#include "fuzz/scratch.h"
#include "platform/disk_files.h"
#include "platform/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = fuzz::scratchDirectory() + "/TEXT.TXT";
  fuzz::writeScratch(path, data, size);
  platform::DiskFiles files;
  platform::TextReader reader;
  if (platform::TextReader::open(files, path, reader) != 0) __builtin_trap();
  std::size_t lines = 0;
  while (!reader.atEnd()) {
    Text line = reader.readLine();
    if (line.size() > 255) __builtin_trap();
    if (++lines > size + 1) __builtin_trap();  // every line takes at least one byte
  }
  reader.close();
  return 0;
}
