#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

using Kind = InputEvent::Kind;

// What a whole input decodes to, event by event: "c65" a character, "x72" an extended key,
// "m0,5,7" a mouse press (b, column, row), "r..." a release.
std::vector<std::string> decodeAll(const std::string& bytes, bool feedByteByByte) {
  std::vector<std::string> out;
  std::string pending;
  auto drain = [&](bool atRest) {
    while (!pending.empty()) {
      InputEvent e = decodeInput(pending, atRest);
      if (e.kind == Kind::needMore) return;
      if (e.kind == Kind::character) out.push_back("c" + std::to_string(e.code));
      if (e.kind == Kind::extendedKey) out.push_back("x" + std::to_string(e.code));
      if (e.kind == Kind::mouse) {
        out.push_back((e.mouse.release ? "r" : "m") + std::to_string(e.mouse.buttons) + "," +
                      std::to_string(e.mouse.column) + "," + std::to_string(e.mouse.row));
      }
      EXPECT_GT(e.length, 0u);
      pending.erase(0, e.length);
    }
  };
  if (feedByteByByte) {
    for (char b : bytes) {
      pending += b;
      drain(false);
    }
  } else {
    pending = bytes;
    drain(false);
  }
  drain(true);  // then nothing more comes
  return out;
}

TEST(KeyDecoder, SequencesOfTheCommonTerminals) {
  struct Case {
    std::string bytes;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"a Z\r", {"c97", "c32", "c90", "c13"}},
      {"\x7f\x08", {"c8", "c8"}},                                  // both backspaces
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {"x72", "x80", "x77", "x75"}},  // xterm, CSI
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {"x72", "x80", "x77", "x75"}},  // application mode, SS3
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {"x71", "x79", "x71", "x79"}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {"x71", "x79", "x71", "x79"}},  // VT220, Linux, rxvt
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {"x73", "x81", "x82", "x83"}},
      {"\x1bOP\x1bOS\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {"x59", "x62", "x59", "x63", "x64", "x68"}},
      {"\x1b[[A\x1b[[E", {"x59", "x63"}},                      // the Linux console's F1 and F5
      {"\x1b[Z", {"x15"}},                                     // Shift-Tab
      {"\x1b[1;5A\x1b[5;3~", {"x72", "x73"}},                  // modifiers do not change the key
      {"\x1bq\x1bP\x1bl\x1bm", {"x16", "x25", "x38", "x50"}},  // Alt with a letter
      {"\x1bOM", {"c13"}},                                     // the keypad's Enter
      {"\x1b", {"c27"}},                                       // a lone Esc, once nothing follows
      {"\x1b\x1b[A", {"c27", "x72"}},
      {"\x1b[200~x\x1b[99Q\x1b[<1;2", {"c120"}},  // unknown sequences vanish whole
      {"\x1b"
       "5",
       {}},  // Alt with a digit: no PC code
      {"\x1b[<0;40;13M\x1b[<0;41;13m\x1b[<35;42;14M\x1b[<64;1;1M",
       {"m0,40,13", "r0,41,13", "m35,42,14", "m64,1,1"}},
      {"\xc3\xa9\xe2\x96\x88\xe2\x82\xac", {"c130", "c219"}},  // é, █; € is not in code page 437
      {"\x80z", {"c122"}},                                     // a stray continuation byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeAll(c.bytes, false), c.events) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decodeAll(c.bytes, true), c.events)
        << "byte by byte " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, UnfinishedSequencesWaitUntilAtRest) {
  for (std::string start :
       {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;", "\x1bO", "\x1b[<0;4", "\xe2\x96"}) {
    EXPECT_EQ(decodeInput(start, false).kind, Kind::needMore) << testing::PrintToString(start);
    InputEvent rest = decodeInput(start, true);
    EXPECT_NE(rest.kind, Kind::needMore);
    EXPECT_GT(rest.length, 0u);
  }
  EXPECT_EQ(decodeInput("\x1bO", true).code, 24);  // Alt-O after all
}

}  // namespace
}  // namespace console
