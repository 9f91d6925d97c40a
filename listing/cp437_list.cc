/*
 * Lays out the list in fixed columns: a boxed heading for an area, one or more lines for a file,
 * boxed totals. What is told goes straight to the TextWriter, so the order of the calls is the
 * order of the list. Headings, entries and boxes line up because their widths agree, and a change
 * to one column has to be carried through the others.
 */
#include "listing/cp437_list.h"

#include <string>

#include "listing/format.h"
#include "listing/list_frame.h"

namespace listing {
namespace {

constexpr std::size_t kDescriptionWidth = 47;
// What stands before a description, by the heading's columns: 12 + 1 + 7 + 1 + 8 + 2 = 31. The
// lines under an entry start beneath its description only while this holds.
constexpr std::string_view kIndent = "                               ";  // 31 spaces

// A description as the list shows it, its colour codes left out and cut to its column, put
// straight into the line in one pass.
void putDescription(platform::TextWriter::Line& line, std::string_view text) {
  // Counts shown characters across runs, since a colour code splits the text: runs of 30 and 25
  // give 30 and then 17, and a later run gives nothing.
  std::size_t room = kDescriptionWidth;
  splitColourCodes(
      text, [](int) {},
      [&](std::string_view run) {
        std::size_t take = run.size() < room ? run.size() : room;
        line.put(run.substr(0, take));
        room -= take;
      });
}

}  // namespace

void Cp437List::defaultHeader(const hostfiles::HostMainRecord& host) {
  writeDefaultHeader(list_, host);
}

void Cp437List::headerEnds() { writeLegend(list_, settings_); }

void Cp437List::areaBegins(const hostfiles::AreaEntry& area, std::int32_t number) {
  const run::SubheaderChars& box = settings_.subheaderChars;
  list_.writeLine("");
  list_.writeLine(boxLine(box.topLeft, box.top, box.topRight));
  // An unset flag leaves four spaces, as wide as its mark, and the box's side is part of this
  // text, so aligning its 20 characters right in 34 also places the border.
  Text flags = joinText({"Flags: ", area.NoRatio ? "[NR]" : "    ", " / ",
                         area.Requestable ? "[FQ]" : "    ", " ", charText(box.side)});
  list_.writeLine(joinText({charText(box.side), "[", rightAlign(groupThousands(number), 5), "] ",
                            padText(area.AreaName, ' ', 35, Side::left), rightAlign(flags, 34)}));
  list_.writeLine(boxLine(box.bottomLeft, box.bottom, box.bottomRight));
  list_.writeLine(
      "[ filename ] [size ] [ date ]  [ description...                               ]");
  list_.writeLine(joinText({repeated(kBoxHorizontal, 12), " ", repeated(kBoxHorizontal, 7), " ",
                            repeated(kBoxHorizontal, 8), "  ", repeated(kBoxHorizontal, 48)}));
}

void Cp437List::writeInfoLine(std::string_view label, std::string_view value,
                              std::string_view after) {
  platform::TextWriter::Line line = list_.beginLine();
  line.put(kIndent);
  line.put(label);
  line.put(value);
  line.put(after);
  list_.endLine(line);
}

// The entry, the extended description's lines under it, then the lines /N, /U and /P ask
// for, in that order.
void Cp437List::file(const ListedFile& file) {
  const hostfiles::FileRecord& record = file.record;
  platform::TextWriter::Line line = list_.beginLine();
  line.put(record.FileName);
  line.put(' ');
  line.put(file.online ? SizeColumn(file.kilobytes).view() : std::string_view("OFFLINE "));
  line.put(record.DateText);
  line.put(file.markedNew ? "* " : "  ");
  putDescription(line, record.Description);
  list_.endLine(line);
  // shownLines has already ended these before the first line of fewer than two characters.
  for (const CountedString<50>& text : file.extendedLines) {
    platform::TextWriter::Line more = list_.beginLine();
    more.put(kIndent);
    putDescription(more, text);
    list_.endLine(more);
  }
  if (settings_.showDownloads) {
    writeInfoLine("[INFO] - Times DownLoaded: ", std::to_string(record.Downloads));
  }
  if (settings_.showUploader) writeInfoLine("[INFO] - Uploaded by : ", record.Uploader);
  if (settings_.showCost) {
    writeInfoLine("[INFO] - Cost: ", std::to_string(record.Cost), " Credits.");
  }
}

void Cp437List::writeTotalsBox(const Text& text) {
  const run::SubheaderChars& box = settings_.subheaderChars;
  // Three spaces, text and filling make 77 between the sides: a text of 65 gets 9. From 73 on the
  // filling is 1, so the unsigned subtraction cannot wrap and a longer text widens the line
  // instead.
  std::size_t filling = text.size() < 73 ? 74 - text.size() : 1;
  list_.writeLine(boxLine(box.topLeft, box.top, box.topRight));
  list_.writeLine(
      joinText({charText(box.side), "   ", text, std::string(filling, ' '), charText(box.side)}));
  list_.writeLine(boxLine(box.bottomLeft, box.bottom, box.bottomRight));
}

void Cp437List::areaEnds(std::int64_t files, std::int64_t kilobytes) {
  writeTotalsBox(joinText({"Directory Totals : ", groupThousands(files), " files totaling ",
                           groupThousands(kilobytes), "k."}));
}

// Writes the trailer as well, so whatever is told later lands below it. A megabyte here is a
// thousand kilobytes: 123456 shows as 123.456.
void Cp437List::grandTotals(std::int64_t files, std::int32_t areas, std::int64_t kilobytes) {
  writeTotalsBox(
      joinText({"Total Files : ", groupThousands(files), " files in ", groupThousands(areas),
                " file areas ", "totaling ", megabyteText(kilobytes), " megs."}));
  writeTrailer(list_);
}

}  // namespace listing
