/*
 * Turns the words of the command line that begin with "--" into one LongOptions record, and holds
 * the help text about them. Each such word is matched against two tables, one of plain switches
 * and one of options with a value; checks that involve two options wait until every word is read.
 * Nothing is printed here and the run is not ended: faults are left as text in unknown and usage,
 * which main tests before it acts on any other field.
 */
#include "run/long_options.h"

#include <optional>
#include <string_view>
#include <utility>

#include "listing/download_links.h"

namespace run {

// A bare "--" counts too; it matches neither table and so ends up as unknown.
bool isLongOption(std::string_view parameter) { return parameter.starts_with("--"); }

namespace {

// Takes the option into options; false for one that is none of vorn's.
bool takeOption(LongOptions& options, const std::string& option) {
  // Pointers to members let one loop set whichever flag a name belongs to. Names must match whole,
  // so "--quiet=1" is not taken as "--quiet".
  static constexpr std::pair<std::string_view, bool LongOptions::*> kSwitches[] = {
      {"--help", &LongOptions::help},
      {"--version", &LongOptions::version},
      {"--quiet", &LongOptions::quiet},
      {"--check", &LongOptions::check}};
  // An option that names a file or a template takes what follows "=", which may not be empty.
  struct Valued {
    std::string_view prefix;
    std::string LongOptions::*value;
    std::string_view what;  // what the value names, for the line that says it is missing
  };
  // The "=" is part of each prefix: "--web" alone is an unknown option, while "--web=" is a known
  // one that lacks its value. No prefix begins another, so their order does not matter.
  static constexpr Valued kValues[] = {{"--utf8=", &LongOptions::utf8, "a file"},
                                       {"--html=", &LongOptions::html, "a file"},
                                       {"--web=", &LongOptions::web, "a directory"},
                                       {"--download-url=", &LongOptions::downloadUrl, "a template"},
                                       {"--site-url=", &LongOptions::siteUrl, "an address"}};
  for (const auto& [name, flag] : kSwitches) {
    // An assignment, not a comparison: it sets the flag and returns true.
    if (option == name) return options.*flag = true;
  }
  for (const Valued& valued : kValues) {
    if (!option.starts_with(valued.prefix)) continue;
    std::string value = option.substr(valued.prefix.size());
    // Only the first fault is kept; later ones leave usage as it is.
    if (value.empty() && options.usage.empty()) {
      options.usage = "option '" + std::string(valued.prefix) + "' needs " +
                      std::string(valued.what) + " after the '='";
    }
    // A site is a directory of pages: standard output cannot take one.
    if (valued.value == &LongOptions::web && value == "-" && options.usage.empty()) {
      options.usage = "option '--web=-': a web site is a directory, and standard output is none";
    }
    // Stored even when faulty, and a repeated option overwrites: "--html=a --html=b" leaves "b".
    options.*valued.value = value;
    return true;
  }
  return false;
}

}  // namespace

LongOptions readLongOptions(const Parameters& parameters) {
  LongOptions options;
  for (const std::string& p : parameters) {
    // takeOption runs before unknown is tested, so options after an unknown one are still taken,
    // and the first unknown one is kept.
    if (isLongOption(p) && !takeOption(options, p) && options.unknown.empty()) options.unknown = p;
  }
  // Checked after the loop because "--site-url" may stand before "--web".
  if (!options.siteUrl.empty() && options.web.empty() && options.usage.empty()) {
    options.usage =
        "option '--site-url' gives the address of the site of --web, which is not asked for";
  }
  if (!options.downloadUrl.empty() && options.usage.empty()) {
    if (std::optional<std::string> unknown = listing::unknownPlaceholder(options.downloadUrl)) {
      options.usage = "option '--download-url': unknown placeholder '" + *unknown +
                      "' (known: {area}, {drive}, {path}, {file})";
    } else if (options.web.empty() && options.html.empty()) {
      options.usage =
          "option '--download-url' links the pages of --web or --html, and neither is asked for";
    }
  }
  return options;
}

// The header's extern declaration gives this constant external linkage; without it, a const at
// namespace scope would be private to this source. The option tables do not feed this text, so a
// new option needs its line here as well.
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
    "  --download-url=TEMPLATE  file names in the site and the page link to TEMPLATE,\n"
    "               {area} the DirName, {drive} the drive letter, {path} the file's path\n"
    "               below the drive's directory and {file} its name, as on the disk:\n"
    "               --download-url='https://bbs.example/c/{path}'\n"
    "  --site-url=URL  where the site of --web is published: its feeds link absolutely\n"
    "  /M opens on the areas file's selection: + tags every area, - untags every one,\n"
    "  and Enter at a question keeps an area's old answer, shown as [Y] or [N]\n"
    "  Exit codes: 0 success, 1 fatal error, 2 help screen or a long option's usage,\n"
    "  6 the list was written but packing it failed, 7 the list was written but a step\n"
    "  after it failed, 128 + N ended by signal N, 255 Ctrl-C, any other: the DOS error\n"
    "  number of a failed file operation (2 file not found, 3 path not found, 5 access\n"
    "  denied, 100 a short read, 101 a short write).\n";

}  // namespace run
