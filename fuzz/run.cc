// A whole run in this process over a board whose areas, .DIRs, extended descriptions,
// header and switches come from the input. The configuration is fixed: no archiver, no
// .DIR update, so that an input can never make the run start a program or write a file
// other than its list.
#include "run/run.h"

#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "fuzz/scratch.h"
#include "platform/disk_files.h"
#include "tools/board_fixture.h"
#include "tools/console_fixture.h"

namespace {

void put(const std::string& path, const std::string& bytes) {
  fuzz::writeScratch(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void put(const std::string& path, const fixture::Bytes& bytes) {
  fuzz::writeScratch(path, bytes.data(), bytes.size());
}

const std::string& board() {
  // Built on the first input and kept for the life of the process; the files written here are not
  // renewed between inputs.
  static const std::string root = [] {
    std::string c = fuzz::scratchDirectory() + "/c";
    // Parents come before their children, because mkdir makes one level at a time; the empty name
    // makes the root itself.
    for (const char* d : {"", "/BBS", "/BBS/DATA", "/FILES", "/FILES/SUB"}) {
      mkdir((c + d).c_str(), 0700);
    }
    setenv("VORN_DRIVE_C", c.c_str(), 1);
    // A fixed time and no NO_COLOR keep the surrounding environment from changing what an input
    // does.
    setenv("SOURCE_DATE_EPOCH", "857692800", 1);
    unsetenv("NO_COLOR");
    put(c + "/BBS/QUENDRAL.DAT", fixture::hostMainBytes({"C:\\BBS\\DATA\\",
                                                         "Fuzz Board",
                                                         "555-0100",
                                                         "Sysop",
                                                         {{1, 100, 200, 0}, {2, 300, 400, 5}}}));
    put(c + "/BBS/VORN.CFG",
        fixture::crlfLines({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "C:\\BBS\\HEADER", "",
                            "C:\\BBS\\AREAS.DAT", "", "", ""}));
    put(c + "/FILES/tools.zip", std::string(3000, 'x'));
    put(c + "/FILES/SUB/README.TXT", std::string(10, 'x'));
    return c;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& c = board();
  FuzzedDataProvider input(data, size);

  // An existing directory with a closing backslash, one without, a directory that was never made,
  // and no path at all.
  static const char* const paths[] = {"C:\\FILES\\", "C:\\FILES\\SUB", "C:\\NOWHERE\\", ""};
  std::vector<fixture::Area> areas;
  int areaCount = input.ConsumeIntegralInRange<int>(0, 4);
  for (int i = 0; i < areaCount; ++i) {
    fixture::Area area;
    area.areaName = input.ConsumeRandomLengthString(40);
    // The names A0 to A3 match the four .DIR files written below, so the limit of 4 areas and that
    // loop belong together.
    area.dirName = "A" + std::to_string(i);
    area.downloadPath = input.ConsumeBool() ? paths[input.ConsumeIntegralInRange<int>(0, 3)]
                                            : input.ConsumeRandomLengthString(40);
    area.noRatio = input.ConsumeIntegral<std::uint8_t>();
    area.requestable = input.ConsumeIntegral<std::uint8_t>();
    // Cut to 0 or 1, unlike the two whole bytes above: 5 gives 1, 4 gives 0.
    area.dirInDownloadPath = input.ConsumeIntegral<std::uint8_t>() & 1;
    areas.push_back(area);
  }
  put(c + "/BBS/AREAS.DAT", fixture::areaEntriesBytes(areas));
  // All four are written even when there are fewer areas, so that nothing of the previous input
  // stays on disk and a crash can be repeated from its input alone.
  for (int i = 0; i < 4; ++i) {
    // Any length up to 1752 bytes, not just multiples of 146, so a file may break off anywhere.
    std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 146 * 12);
    put(c + "/BBS/DATA/A" + std::to_string(i) + ".DIR", input.ConsumeBytesAsString(length));
  }
  put(c + "/BBS/DATA/EXTENDED.DAT",
      input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 459 * 4)));
  put(c + "/BBS/HEADER", input.ConsumeRandomLengthString(600));

  static const char* const switches[] = {"/U", "/N", "/P", "/5", "/*", "/H", "-u", "/X"};
  // The fixed configuration is named first; the drawn switches only follow it.
  run::Parameters parameters{"/CC:\\BBS\\VORN.CFG"};
  int switchCount = input.ConsumeIntegralInRange<int>(0, 4);
  for (int i = 0; i < switchCount; ++i) {
    std::string word = switches[input.ConsumeIntegralInRange<int>(0, 7)];
    word += input.ConsumeRandomLengthString(12);
    // A word has at most 2 + 12 = 14 characters here, so the cut at 255 matters only if the tails
    // grow.
    parameters.push_back(word.substr(0, 255));
  }

  // Files and console are made anew for each input, so neither object carries state into the next
  // run.
  platform::DiskFiles files;
  console::Console console;
  console.startPlain(std::make_unique<fixture::DiscardSink>());
  run::mainProgram(console, files, parameters);
  return 0;
}
