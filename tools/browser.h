// Pages read back by a real browser: Debian's chromium, headless. A page's DOM after its
// scripts ran, and, through tools/devtools.py (chromium driven over the DevTools protocol),
// a script's answer in each of a list of pages and the colours a screenshot shows.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tools/board_fixture.h"

namespace fixture {

/// chromium is there, and the tests are not run quickly (scripts/test --quick sets
/// VORN_TEST_QUICK, and every test that starts a browser is skipped).
inline bool haveChromium() {
  const char* quick = std::getenv("VORN_TEST_QUICK");
  if (quick != nullptr && *quick != '\0') return false;
  return std::system("command -v chromium >/dev/null 2>&1") == 0;
}

/// chromium and what tools/devtools.py drives it with (python3-websocket, python3-pil).
inline bool haveDevTools() {
  return haveChromium() &&
         std::system("/usr/bin/python3 -c 'import websocket, PIL' >/dev/null 2>&1") == 0;
}

inline std::string devToolsCommand() {
  return std::string("timeout 300 /usr/bin/python3 ") + VORN_SOURCE_DIR + "/tools/devtools.py";
}

/// Chromium refuses to start as root with its sandbox; any other user keeps it.
inline std::string chromiumCommand() {
  return std::string(
             "timeout 60 chromium --headless --disable-gpu --no-first-run "
             "--disable-background-networking --disable-component-update "
             "--disable-sync --allow-file-access-from-files") +
         (geteuid() == 0 ? " --no-sandbox" : "");
}

/// The DOM of the page after its scripts ran for virtualMs of the browser's virtual time;
/// empty when chromium failed. Pages from file:// may load other files of the disk.
inline std::string dumpDom(const std::string& page, int virtualMs = 5000) {
  std::string dom = page + ".dom";
  std::string command = chromiumCommand() + " --virtual-time-budget=" + std::to_string(virtualMs) +
                        " --dump-dom 'file://" + page + "' >'" + dom + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return "";
  return readFile(dom);
}

/// The value of the first attribute of that name in the DOM; "<none>" when there is none.
inline std::string domAttribute(const std::string& dom, const std::string& name) {
  std::smatch found;
  std::regex pattern(name + "=\"([^\"]*)\"");
  return std::regex_search(dom, found, pattern) ? found[1].str() : "<none>";
}

/// The JSON of what the script's expression gives in each of the pages once loaded, a line
/// each; empty when the browser failed. The script and the paths hold no single quote.
inline std::vector<std::string> evalInPages(const std::string& expression,
                                            const std::vector<std::string>& urls,
                                            const std::string& scratch) {
  std::string command = devToolsCommand() + " eval '" + expression + "'";
  for (const std::string& url : urls) command += " '" + url + "'";
  command += " >'" + scratch + "' 2>&1";
  bool ran = std::system(command.c_str()) == 0;
  std::string out = readFile(scratch);
  std::vector<std::string> lines;
  for (std::size_t at = 0; ran && at < out.size();) {
    std::size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(at, end - at));
    at = end + 1;
  }
  if (!ran) lines = {"failed: " + out};
  return lines;
}

}  // namespace fixture
