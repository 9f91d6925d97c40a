#include "listing/site_search.h"

#include <gtest/gtest.h>

namespace listing {
namespace {

// A host text inside a script's string: nothing of it may end the string or the script or
// begin markup, colour codes are left out of the searched text, and every glyph is the
// one the list shows.
TEST(SearchShards, HostTextsAreInertInTheScript) {
  struct Case {
    std::string text;
    std::string inScript;  // appendScriptText
    std::string asRun;     // appendScriptRun: colour marks kept
  };
  const Case cases[] = {
      {"</script><b>", "\\u003c/script\\u003e\\u003cb\\u003e",
       "\\u003c/script\\u003e\\u003cb\\u003e"},
      {"\"a\\b' &", "\\u0022a\\u005cb\\u0027 \\u0026", "\\u0022a\\u005cb\\u0027 \\u0026"},
      {"|12red ^3and|20 more", "red and more", "|12red ^3and|20 more"},
      {"|1^x|", "|1^x|", "|1^x|"},
      {"line\r\nend\x01\xB3", "line\u266A\u25D9end\u263A\u2502", "line\u266A\u25D9end\u263A\u2502"},
  };
  for (const Case& c : cases) {
    std::string text, run;
    appendScriptText(text, c.text);
    appendScriptRun(run, c.text);
    EXPECT_EQ(text, c.inScript) << c.text;
    EXPECT_EQ(run, c.asRun) << c.text;
  }
  std::string name;
  appendScriptText(name, "TOOLS   .ZIP", true);
  EXPECT_EQ(name, "TOOLS.ZIP");
}

}  // namespace
}  // namespace listing
