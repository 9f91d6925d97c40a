#include "run/long_options.h"

namespace run {

bool isLongOption(std::string_view parameter) { return parameter.starts_with("--"); }

LongOptions readLongOptions(const Parameters& parameters) {
  LongOptions options;
  for (const std::string& p : parameters) {
    if (!isLongOption(p)) continue;
    if (p == "--help") {
      options.help = true;
    } else if (p == "--version") {
      options.version = true;
    } else if (p == "--quiet") {
      options.quiet = true;
    } else if (p == "--check") {
      options.check = true;
    } else if (p.starts_with("--utf8=") && p.size() > 7) {
      options.utf8 = p.substr(7);
    } else if (p.starts_with("--html=") && p.size() > 7) {
      options.html = p.substr(7);
    } else if (p.starts_with("--web=") && p.size() > 6) {
      options.web = p.substr(6);
    } else if (p.starts_with("--download-url=") && p.size() > 15) {
      options.downloadUrl = p.substr(15);
    } else if (options.unknown.empty()) {
      options.unknown = p;
    }
  }
  return options;
}

const char* const kLinuxNotes =
    "\n"
    "On Linux:\n"
    "  Quote switches that hold *, ?, \\ or brackets: vorn '/CC:\\BBS\\VORN.CFG' '/*!30'\n"
    "  A drive letter of the board's paths is the directory in VORN_DRIVE_<letter>:\n"
    "    VORN_DRIVE_C=/srv/bbs vorn '/CC:\\BBS\\VORN.CFG'\n"
    "  --help     this summary          --version  the version\n"
    "  --quiet    print nothing when the run succeeds; errors still go to standard error\n"
    "  --check    read everything, write nothing: one line per problem, exit 0 or 1\n"
    "  --utf8=FILE  the same list as UTF-8 text with LF line ends, in the same run\n"
    "  --html=FILE  the same list as one self-contained web page, in the same run\n"
    "  --web=DIR    the same list as a static web site: a page per area, the new files,\n"
    "               an Atom feed and a search, in the same run; DIR is replaced whole\n"
    "  --download-url=TEMPLATE  file names in the site link to TEMPLATE, its {area},\n"
    "               {dir} and {file} replaced: --download-url='/files/{dir}/{file}'\n"
    "  /M opens on the areas file's selection: + tags every area, - untags every one,\n"
    "  and Enter at a question keeps an area's old answer\n"
    "  Exit codes: 0 success, 1 fatal error, 2 help screen, 6 the list was written but\n"
    "  packing it failed, 128 + N ended by signal N, 255 Ctrl-C, any other: the DOS error\n"
    "  number of a failed file operation (2 file not found, 3 path not found, 5 access\n"
    "  denied, 100 a short read, 101 a short write).\n";

}  // namespace run
