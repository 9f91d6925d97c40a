#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_stream.h"

namespace console {
namespace {

using Kind = DecodedInput::Kind;

std::string describe(const DecodedInput& e) {
  if (e.kind == Kind::character) return "c" + std::to_string(e.code);
  if (e.kind == Kind::extendedKey) return "x" + std::to_string(e.code);
  return (e.mouse.release ? "r" : "m") + std::to_string(e.mouse.buttons) + "," +
         std::to_string(e.mouse.column) + "," + std::to_string(e.mouse.row);
}

// What a whole input decodes to as it arrives, event by event: "c65" a character, "x72" an
// extended key, "m0,5,7" a mouse press (b, column, row), "r..." a release.
std::vector<std::string> decodeAll(const std::string& bytes, bool feedByteByByte) {
  std::vector<std::string> out;
  KeyStream stream;
  auto emit = [&](const DecodedInput& e) {
    EXPECT_GT(e.length, 0u);
    out.push_back(describe(e));
  };
  if (feedByteByByte) {
    for (char b : bytes) stream.feed(std::string_view(&b, 1), emit);
  } else {
    stream.feed(bytes, emit);
  }
  stream.rest(emit);  // then nothing more comes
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
    DecodedInput rest = decodeInput(start, true);
    EXPECT_NE(rest.kind, Kind::needMore);
    EXPECT_GT(rest.length, 0u);
  }
  EXPECT_EQ(decodeInput("\x1bO", true).code, 24);  // Alt-O after all
}

// A paste of megabytes that never ends its sequence is dropped as it comes, at a cost that
// grows with its length alone; the key after it still arrives, and split sequences join.
TEST(KeyStream, HostileSequencesCostLinearTime) {
  for (const std::string& start : {std::string("\x1b["), std::string("\x1b[<")}) {
    std::string hostile = start + std::string(2 << 20, '1');
    KeyStream stream;
    std::vector<std::string> events;
    auto emit = [&](const DecodedInput& e) { events.push_back(describe(e)); };
    for (std::size_t at = 0; at < hostile.size(); at += 256) {
      stream.feed(std::string_view(hostile).substr(at, 256), emit);
    }
    stream.feed("~x\x1b[", emit);
    stream.feed("A", emit);
    stream.rest(emit);
    EXPECT_EQ(events, (std::vector<std::string>{"c120", "x72"})) << testing::PrintToString(start);
    EXPECT_LT(stream.bytesExamined(), 2 * hostile.size());
  }
}

}  // namespace
}  // namespace console
