// The Linux options: a parameter that begins with "--" is one of these, never a DOS switch.
#pragma once

#include <string>
#include <string_view>

#include "run/parameters.h"

namespace run {

struct LongOptions {
  bool help = false;        // --help: the usage on standard output, exit code 0
  bool version = false;     // --version
  bool quiet = false;       // --quiet: nothing printed when the run succeeds
  bool check = false;       // --check: a dry run that writes nothing
  std::string utf8;         // --utf8=FILE: the list again as UTF-8 text
  std::string html;         // --html=FILE: the list as a web page
  std::string web;          // --web=DIR: the list as a static site
  std::string downloadUrl;  // --download-url=TEMPLATE: file names link to their downloads
  std::string siteUrl;      // --site-url=URL: where the site is published, for its feeds
  std::string unknown;      // the first parameter of this form that is none of them
  std::string usage;        // what is wrong with the first option given a value it cannot take
};

LongOptions readLongOptions(const Parameters& parameters);

/// Whether a parameter is a long option, and so no DOS switch.
bool isLongOption(std::string_view parameter);

/// What --help prints after the switch summary: how the DOS habits meet Linux ones.
extern const char* const kLinuxNotes;

}  // namespace run
