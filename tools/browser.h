// Pages read back by a real browser: Debian's chromium, headless, runs a probe page of the
// test's own that drives the page under test and notes what it found as attributes of its
// body, then dumps the probe's DOM.
#pragma once

#include <cstdlib>
#include <regex>
#include <string>

#include "tools/board_fixture.h"

namespace fixture {

inline bool haveChromium() { return std::system("command -v chromium >/dev/null 2>&1") == 0; }

/// The DOM of the page after its scripts ran for virtualMs of the browser's virtual time;
/// empty when chromium failed. Pages from file:// may load other files of the disk.
inline std::string dumpDom(const std::string& page, int virtualMs = 5000) {
  std::string dom = page + ".dom";
  std::string command =
      "timeout 60 chromium --headless --no-sandbox --disable-gpu "
      "--allow-file-access-from-files --virtual-time-budget=" +
      std::to_string(virtualMs) + " --dump-dom 'file://" + page + "' >'" + dom + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return "";
  return readFile(dom);
}

/// The value of the first attribute of that name in the DOM; "<none>" when there is none.
inline std::string domAttribute(const std::string& dom, const std::string& name) {
  std::smatch found;
  std::regex pattern(name + "=\"([^\"]*)\"");
  return std::regex_search(dom, found, pattern) ? found[1].str() : "<none>";
}

}  // namespace fixture
