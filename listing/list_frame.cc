/*
 * Composes the framed text around a plain listing and writes it line by line to the caller's
 * writer. The header box takes its top and bottom from boxLine(), its sides from framedLine() and
 * its address rows from addressLines(), and comes out 79 characters wide like the rules of the
 * legend and trailer. A text file goes another way: eachTextLine() hands its lines to a callback
 * and writes nothing itself. No state is kept between calls, so the order of the blocks is up to
 * the caller.
 */
#include "listing/list_frame.h"

#include "listing/format.h"
#include "platform/clock.h"
#include "platform/file_problem.h"
#include "platform/process.h"

namespace listing {
namespace {

Text ruleLine() { return repeated(kBoxHorizontal, 79); }

}  // namespace

Text boxLine(std::uint8_t left, std::uint8_t edge, std::uint8_t right) {
  return joinText({charText(left), repeated(edge, 77), charText(right)});
}

void eachTextLine(platform::HostFiles& files, std::string_view name,
                  const std::function<void(const Text&)>& eachLine) {
  platform::TextReader source;
  int error = platform::TextReader::open(files, name, source);
  if (error != 0) {
    platform::ioFailure(
        error, "opening " + platform::fileProblem(files, name, platform::FileUse::read, error));
  }
  while (!source.atEnd()) {
    eachLine(source.readLine());
  }
  source.close();
}

Text framedLine(std::string_view text) {
  Text line = joinText({charText(kBoxVertical), text});
  // The closing edge is right-aligned in what the text leaves of the line: a text of 20 gives a
  // field of 58, and 1 + 20 + 58 is 79. From 78 characters on the field is 0, as the unsigned
  // subtraction would otherwise wrap to a huge width.
  std::size_t field = text.size() < 78 ? 78 - text.size() : 0;
  return joinText({line, rightAlign(charText(kBoxVertical), field)});
}

std::vector<Text> addressLines(const hostfiles::HostMainRecord& host) {
  std::vector<Text> lines;
  Text joined;
  int cells = 0;
  for (const hostfiles::NetAddress& address : host.NetAddresses) {
    // An entry with zone 0 takes no cell, so the addresses after it move up without a gap.
    if (address.Zone == 0) continue;
    Text text = joinText({intToText(address.Zone), ":", intToText(address.Net), "/",
                          intToText(address.Node), ".", intToText(address.Point)});
    // The cut to 15 leaves at least two spaces between cells, and four cells of 17 make 68, within
    // the 77 a framed line holds.
    joined.append(padText(text.view().substr(0, 15), ' ', 17, Side::right));
    if (++cells == 4) {
      lines.push_back(joined);
      joined = Text();
      cells = 0;
    }
  }
  // The last row may hold one to three cells; with no address at all the result is empty and the
  // box shows just the heading.
  if (cells > 0) lines.push_back(joined);
  return lines;
}

void writeDefaultHeader(platform::TextWriter& list, const hostfiles::HostMainRecord& host) {
  list.writeLine(boxLine(kBoxTopLeft, kBoxHorizontal, kBoxTopRight));
  list.writeLine(framedLine(joinText({" BBS  : ", host.BbsName})));
  list.writeLine(framedLine(joinText({" Phone: ", host.BbsPhone})));
  list.writeLine(framedLine(joinText({" SysOp: ", host.SysopName})));
  platform::Date date = platform::today();
  list.writeLine(framedLine(joinText(
      {" FileList created on ",
       headerDateText(static_cast<std::int16_t>(date.month), static_cast<std::int16_t>(date.day),
                      static_cast<std::int16_t>(date.year)),
       "."})));
  list.writeLine(framedLine(""));
  list.writeLine(framedLine(" NetWork Addresses:"));
  for (const Text& line : addressLines(host)) list.writeLine(framedLine(line));
  list.writeLine(boxLine(kBoxBottomLeft, kBoxHorizontal, kBoxBottomRight));
  list.writeLine("");
}

void writeLegend(platform::TextWriter& list, const run::RunSettings& settings) {
  list.writeLine(ruleLine());
  list.writeLine(" Flags:");
  list.writeLine("         [NR]  =  Denotes a \"No-Ratio\" or free area.");
  list.writeLine("         [FQ]  =  Denotes that files in base are FREQable.");
  Text days = intToText(static_cast<std::int16_t>(settings.newFileDays));
  // Listing only new files wins over marking them, since a mark on every line would tell nothing;
  // with neither setting the day count goes unused.
  if (settings.markNewFiles && !settings.listOnlyNewFiles) {
    list.writeLine("");
    list.writeLine(" NewFiles:");
    list.writeLine(joinText(
        {"         Files uploaded within the last ", days, " days are denoted with a * "}));
    list.writeLine("         after the date.");
  } else if (settings.listOnlyNewFiles) {
    list.writeLine("");
    list.writeLine(" Restrictions:");
    list.writeLine(
        joinText({"         Only files uploaded within the last ", days, " days are listed."}));
  }
  list.writeLine(ruleLine());
}

void writeTrailer(platform::TextWriter& list) {
  list.writeLine(ruleLine());
  list.writeLine(
      joinText({" List created using Quendral Tessaline (VORN) version ", run::kVersionText, "."}));
  list.writeLine(" Sizes are in kilobytes of 1024 bytes; totals in megabytes of 1000 kilobytes.");
  list.writeLine(" Files marked OFFLINE are listed on the board but not on line at present.");
}

}  // namespace listing
