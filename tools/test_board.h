// What the end-to-end tests share: a board in a temporary directory, drive C: mapped onto
// it, and the vorn program run on it with the date pinned. Compiled into the test program.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/host_files.h"
#include "run/long_options.h"
#include "run/run.h"
#include "tools/board_fixture.h"
#include "tools/console_fixture.h"
#include "tools/run_vorn.h"
#include "tools/temp_dir.h"
#include "tools/terminal_screen.h"
#include "tools/utf8.h"

namespace fixture {

inline constexpr const char* k7March1997 = "SOURCE_DATE_EPOCH=857692800";

// Expected lists are kept as UTF-8 text with LF line ends so that they can be read and
// reviewed; this turns them into the list's code page 437 bytes and CR LF.
inline std::string listBytes(const std::string& utf8) {
  std::string out;
  for (char32_t c : decodeUtf8(utf8)) {
    if (c == '\n') {
      out += "\r\n";
    } else if (c < 0x20) {
      out += static_cast<char>(c);  // a tab copied from a header file
    } else {
      out += cp437Byte(c);
    }
  }
  return out;
}

inline std::string expectedFile(const std::string& name) {
  return listBytes(readFile(std::string(VORN_SOURCE_DIR) + "/run/testdata/" + name));
}

inline const std::string kRule = std::string(79, '\xC4');

class Board {
 public:
  Board() {
    host({"C:\\BBS\\DATA\\", "Example Board", "555-0100", "Example Sysop", {}});
    config({"C:\\BBS", "C:\\BBS\\ALLFILES.TXT", "", "", "C:\\BBS\\AREAS.DAT", "", "", ""});
    writeFile(c("BBS/DATA/EXTENDED.DAT"), Bytes());
  }

  std::string c(const std::string& path) const { return dir / ("c/" + path); }
  void host(const HostMain& record) { writeFile(c("BBS/QUENDRAL.DAT"), hostMainBytes(record)); }
  void config(const std::vector<std::string>& lines) {
    writeFile(c("BBS/VORN.CFG"), crlfLines(lines));
  }
  void areas(const std::vector<Area>& entries) {
    writeFile(c("BBS/AREAS.DAT"), areaEntriesBytes(entries));
  }
  void dirFile(const std::string& name, const std::vector<FileEntry>& entries) {
    writeFile(c("BBS/DATA/" + name), fileRecordsBytes(entries));
  }
  void extended(const std::vector<std::vector<std::string>>& records, int lines = 9) {
    Bytes all;
    for (const auto& r : records) {
      Bytes one = extendedRecordBytes(r, lines);
      all.insert(all.end(), one.begin(), one.end());
    }
    writeFile(c("BBS/DATA/EXTENDED.DAT"), all);
  }
  void file(const std::string& path, std::size_t size) {
    writeFile(c(path), std::string(size, 'f'));
  }

  /// The environment of a run on this board: drive C: mapped onto it and, unless env
  /// pins another, the date 7 March 1997.
  std::vector<std::string> environment(std::vector<std::string> env = {}) const {
    env.push_back("VORN_DRIVE_C=" + dir / "c");
    bool pinned = false;
    for (const std::string& e : env) pinned = pinned || e.rfind("SOURCE_DATE_EPOCH=", 0) == 0;
    if (!pinned) env.push_back(k7March1997);
    return env;
  }
  RunResult run(std::vector<std::string> args, std::vector<std::string> env = {}) const {
    return runProgram(VORN_BINARY, dir.path(), args, environment(std::move(env)));
  }
  TerminalRun runOnTerminal(const std::vector<std::string>& args,
                            const TerminalOptions& options = {},
                            std::vector<std::string> env = {}) const {
    return fixture::runOnTerminal(VORN_BINARY, dir.path(), args, environment(std::move(env)),
                                  options);
  }
  RunResult runWithConfig(std::vector<std::string> args) const {
    args.insert(args.begin(), "/CC:\\BBS\\VORN.CFG");
    return run(args);
  }
  /// The run in this process, on the disk given, its lines in the result: for a disk that
  /// fails or a clock that does not wait. The long options are taken as vorn takes them.
  RunResult runInProcess(platform::HostFiles& files, std::vector<std::string> args) const {
    setenv("VORN_DRIVE_C", (dir / "c").c_str(), 1);
    setenv("SOURCE_DATE_EPOCH", "857692800", 1);
    run::LongOptions options = run::readLongOptions(args);
    std::erase_if(args, [](const std::string& a) { return run::isLongOption(a); });
    RunResult result;
    std::string here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    {
      console::Console console;
      console.setQuiet(options.quiet);
      console.startPlain(std::make_unique<StringSink>(&result.out),
                         std::make_unique<StringSink>(&result.err));
      result.code = run::mainProgram(
          console, files, args,
          {options.utf8, options.html, options.web, options.downloadUrl, options.siteUrl});
    }
    std::filesystem::current_path(here);
    return result;
  }
  std::string list() const { return readFile(c("BBS/ALLFILES.TXT")); }

  TempDir dir;
};

inline bool says(const RunResult& result, const std::string& text) {
  return (result.out + result.err).find(text) != std::string::npos;
}

}  // namespace fixture
