/*
 * Builds the HTML fragments of the board's file list: table heads and rows, dates, the heading,
 * totals and legend, and the style sheet they are drawn with. The functions keep no state between
 * calls; they append to the caller's string or return a new one, and the settings choose the
 * optional columns. A row is made from left to right: the name, the cells up to the opened
 * description cell, the description, then the optional cells and the line end. Table head, row
 * functions and the style's column rules depend on one column order, so they have to change
 * together.
 */
#include "listing/web_markup.h"

#include "console/glyphs.h"
#include "listing/ansi_header.h"
#include "listing/format.h"
#include "listing/list_frame.h"
#include "platform/clock.h"

namespace listing {
// A name of the board's padded form, NAME    .EXT, as one reads it: NAME.EXT.
void appendCompactName(std::string& out, std::string_view padded) {
  // No dot is added here, so it has to come with one of the two parts. Both are escaped because a
  // DOS file name may hold characters such as &.
  ShownFileName shown = shownFileName(padded);
  appendEscapedText(out, shown.base);
  appendEscapedText(out, shown.extension);
}

// The page's style: the board's sixteen PC colours on its dark background; the file tables
// scroll sideways on their own on a narrow screen, the page does not.
const std::string_view kPageStyle = R"(
:root{color-scheme:dark}
body{margin:0 auto;max-width:72rem;padding:1rem;background:#000;color:#aaa;font:15px/1.45 system-ui,sans-serif}
h1,h2{color:#fff;font-weight:600}h1{font-size:1.6rem;margin:.2rem 0}h2{font-size:1.15rem;margin:1.6rem 0 .4rem}
a{color:#5ff}pre{white-space:pre-wrap;overflow-wrap:anywhere;font:14px/1.3 ui-monospace,monospace;color:#aaa}
pre.art{white-space:pre;overflow-x:auto}
.board p{margin:.15rem 0}.muted{color:#777}
nav ol{padding-left:1.6rem;columns:18rem}nav li{break-inside:avoid}
.search{margin:1rem 0}.search input{font:inherit;padding:.3rem .5rem;width:min(24rem,100%);box-sizing:border-box;background:#111;color:#fff;border:1px solid #555}
.files{overflow-x:auto}table{border-collapse:collapse;width:100%;min-width:36rem}
th,td{text-align:left;vertical-align:top;padding:.2rem .5rem;border-bottom:1px solid #222}
th{color:#fff;background:#111}tbody td:nth-child(-n+3){white-space:nowrap;font-family:ui-monospace,monospace}
tbody td:nth-child(2),.size,.n{text-align:right}tbody td:nth-child(4){min-width:14rem}.o{color:#af5f5f}.new{color:#ff5}.x{display:block;color:#888}
.totals{color:#fff}@keyframes blink{50%{visibility:hidden}}.bl{animation:blink 1s step-end infinite}
dl.legend{display:grid;grid-template-columns:max-content 1fr;gap:.1rem 1rem}dl.legend dt{color:#fff}dl.legend dd{margin:0}
.contents{width:auto;min-width:0}.contents td,.contents th{white-space:nowrap;font-family:inherit}
.contents td:nth-child(2){white-space:normal;overflow-wrap:anywhere;text-align:left}.contents td:nth-child(4){min-width:0}
.contents td:nth-child(1),.contents td:nth-child(n+3),.contents th:nth-child(1),.contents th:nth-child(n+3){text-align:right}
.c0{color:#000}.c1{color:#6b6bce}.c2{color:#0a0}.c3{color:#0aa}.c4{color:#c55252}.c5{color:#be3dbe}.c6{color:#b16314}.c7{color:#aaa}
.c8{color:#777}.c9{color:#6161ff}.c10{color:#5f5}.c11{color:#5ff}.c12{color:#f55}.c13{color:#f5f}.c14{color:#ff5}.c15{color:#fff}
pre.art .c1{color:#00a}pre.art .c4{color:#a00}pre.art .c5{color:#a0a}pre.art .c6{color:#a50}pre.art .c8{color:#555}pre.art .c9{color:#55f}
.b0{background:#000}.b1{background:#00a}.b2{background:#0a0}.b3{background:#0aa}.b4{background:#a00}.b5{background:#a0a}.b6{background:#a50}.b7{background:#aaa}
)";

// One row a file, in as few bytes as the markup allows (the end tags of cells and rows are
// implied): a board of a million files makes a page of that many rows.
std::string filesTableHead(const run::RunSettings& settings, bool sortable) {
  // An empty kind or sort leaves its attribute out: Description, with neither, becomes a bare
  // heading that no sort key marks. The values are not escaped, so they must stay fixed words like
  // these.
  auto heading = [sortable](std::string_view kind, std::string_view sort, std::string_view label) {
    std::string out = "<th";
    if (!kind.empty()) out += " class=\"" + std::string(kind) + "\"";
    if (sortable && !sort.empty()) out += " data-sort=\"" + std::string(sort) + "\"";
    return out + ">" + std::string(label) + "</th>";
  };
  // The div, table and tbody opened here stay open for the rows; the caller closes them, as
  // WebPage::areaEnds does.
  std::string out = sortable ? "<div class=\"files\"><table class=\"files\"><thead><tr>"
                             : "<div class=\"files\"><table><thead><tr>";
  // These four columns stand in every table at fixed places: the style's nth-child rules go by
  // position, and the page's search script reads the name from cell 0 and the description from
  // cell 3. A new column therefore belongs after them.
  out += heading("", "text", "File") + heading("size", "number", "Size") +
         heading("", "date", "Date") + heading("", "", "Description");
  // The same switches in the same order as in appendCellsAfterDescription; otherwise cells would
  // stand under the wrong headings.
  if (settings.showUploader) out += heading("", "text", "Uploader");
  if (settings.showCost) out += heading("n", "number", "Cost");
  if (settings.showDownloads) out += heading("n", "number", "Downloads");
  return out + "</tr></thead><tbody>\n";
}

namespace {

// The date's ten characters, YYYY-MM-DD, written at out: once per row of every page, so
// without a formatting call.
void putIsoDate(char* out, std::uint16_t day) {
  // The civil date by whole centuries and years of days counted from 1 March of year 0 in
  // the proleptic Gregorian calendar (1985-01-01 is day 724,947), each quotient by one
  // multiplication (Euclidean affine functions).
  std::uint32_t n1 = 4 * (static_cast<std::uint32_t>(day) + 724947) + 3;
  // Day 4448 as an example: n1 is 4 * 729395 + 3 = 2917583, which gives century 19 and leaves
  // 141740. Setting the two low bits of that makes it 4 * 35435 + 3, where 35435 is the day within
  // the century.
  std::uint32_t century = n1 / 146097;
  std::uint64_t p2 = std::uint64_t{2939745} * ((n1 % 146097) | 3);
  // 2939745 is 2^32 / 1461 rounded up, 1461 being the days of four years. The high half of p2 is
  // thus 141743 / 1461 = 97, and the low half, divided by 2939745, gives back the remainder 26; a
  // quarter of it is day 6 of the year, counted from 0.
  auto yearOfCentury = static_cast<std::uint32_t>(p2 >> 32);
  std::uint32_t dayOfYear = static_cast<std::uint32_t>(p2) / 2939745 / 4;  // from 1 March
  std::uint32_t n3 = 2141 * dayOfYear + 197913;
  // For day 6, n3 is 2141 * 6 + 197913 = 210759: its high part is month 3, its low part 14151, and
  // 14151 / 2141 + 1 is 7, so the date is 1997-03-07.
  std::uint32_t month = n3 >> 16;
  std::uint32_t dayOfMonth = (n3 & 0xFFFF) / 2141 + 1;
  // With years starting on 1 March, January and February come out as months 13 and 14 of the year
  // before. Day number 0 gives year 84 of century 19, dayOfYear 306 and month 13, which these
  // corrections turn into 1985-01-01.
  bool januaryOrFebruary = dayOfYear >= 306;
  std::uint32_t year = 100 * century + yearOfCentury + (januaryOrFebruary ? 1 : 0);
  if (januaryOrFebruary) month -= 12;
  // Writes two digits with a leading zero. The largest day number, 65535, falls in 2164, so the
  // year always fits in four digits.
  auto two = [](char* at, std::uint32_t n) {
    at[0] = static_cast<char>('0' + n / 10 % 10);
    at[1] = static_cast<char>('0' + n % 10);
  };
  two(out, year / 100);
  two(out + 2, year % 100);
  out[4] = '-';
  two(out + 5, month);
  out[7] = '-';
  two(out + 8, dayOfMonth);
}

// A row's cells before its description take 97 bytes at the most.
using Composed = ComposedMarkup<128>;

// The date is computed once, straight into the buffer; skip(10) counts in the characters written
// behind the buffer's back, and the same ten are then copied as the visible text. The element
// takes 16 + 10 + 2 + 10 + 7 = 45 bytes.
void putTimeMarkup(Composed& out, std::uint16_t day) {
  out.put("<time datetime=\"");
  char* date = out.at();
  putIsoDate(date, day);
  out.skip(10);
  out.put("\">");
  out.put(std::string_view(date, 10));
  out.put("</time>");
}

}  // namespace

// putIsoDate fills ten characters in place and never grows the string, so it must have its full
// length beforehand.
std::string isoDate(std::uint16_t day) {
  std::string date(10, '-');
  putIsoDate(date.data(), day);
  return date;
}

void appendTimeMarkup(std::string& out, std::uint16_t day) {
  Composed markup;
  putTimeMarkup(markup, day);
  markup.appendTo(out);
}

void appendFileRow(std::string& row, const ListedFile& listed, const run::RunSettings& settings,
                   std::string_view href) {
  row += "<tr><td>";
  if (!href.empty()) {
    row += "<a href=\"";
    row += href;
    row += "\">";
  }
  appendCompactName(row, listed.record.FileName.view());
  if (!href.empty()) row += "</a>";
  appendFileCells(row, listed, settings);
}

// The extended lines stay inside the description cell; the style shows class x as a block, which
// puts each on its own line without a line break element.
void appendFileCells(std::string& row, const ListedFile& listed, const run::RunSettings& settings) {
  appendCellsBeforeDescription(row, listed);
  appendHostMarkup(row, listed.record.Description.view());
  for (const CountedString<50>& line : listed.extendedLines) {
    row += kExtendedLineOpens;
    appendHostMarkup(row, line.view());
    row += kExtendedLineCloses;
  }
  appendCellsAfterDescription(row, listed, settings);
}

void appendCellsBeforeDescription(std::string& row, const ListedFile& listed) {
  // The longest case is an offline file marked new: 19 bytes for the OFFLINE cell, 4 + 45 for the
  // date, 25 for the mark and 4 for the description's opening tag, 97 together. A longer tag or
  // label here must still fit the buffer.
  Composed cells;
  if (listed.online) {
    // The list's size column without its padding: "1,795k".
    SizeColumn size(listed.kilobytes);
    // The view points into size, which must live until the text is copied. The column must hold
    // something other than spaces, or there is no position to cut at; its last character is
    // dropped too.
    std::string_view cell = size.view();
    cell.remove_prefix(cell.find_first_not_of(' '));
    cell.remove_suffix(1);
    cells.put("<td>");
    cells.put(cell);
  } else {
    cells.put("<td class=o>OFFLINE");
  }
  cells.put("<td>");
  putTimeMarkup(cells, listed.record.UploadDay);
  if (listed.markedNew) cells.put(" <span class=new>*</span>");
  // Opens the description cell and leaves it open, so the caller has to append the description
  // next.
  cells.put("<td>");
  cells.appendTo(row);
}

void appendCellsAfterDescription(std::string& row, const ListedFile& listed,
                                 const run::RunSettings& settings) {
  const hostfiles::FileRecord& record = listed.record;
  if (settings.showUploader) {
    row += "<td>";
    appendEscapedText(row, record.Uploader.view());
  }
  if (settings.showCost) {
    row += "<td class=n>";
    row += std::to_string(record.Cost);
  }
  if (settings.showDownloads) {
    row += "<td class=n>";
    row += std::to_string(record.Downloads);
  }
  // Ends the row even when no optional column is shown, so each file takes one line of the page's
  // source.
  row += '\n';
}

std::string boardTitle(const hostfiles::HostMainRecord& host) {
  // A title element holds plain text only, so the colour codes are removed here instead of
  // becoming spans; escaping comes last, on the text that remains.
  return "Files of " + escaped(stripColourCodes(host.BbsName.view()).view());
}

std::string boardHeadMarkup(const hostfiles::HostMainRecord& host, bool defaultHeader,
                            const std::vector<std::string>& headerLines) {
  // The test looks at the name without its codes, so a name of nothing but colour codes and spaces
  // also gets the substitute heading.
  Text plainName = stripColourCodes(host.BbsName.view());
  // A board without a name still gets a heading: an empty one is no heading at all.
  bool named = plainName.view().find_first_not_of(' ') != std::string_view::npos;
  std::string out = "<header class=\"board\">\n<h1>" +
                    (named ? hostMarkup(host.BbsName.view()) : std::string("File list")) +
                    "</h1>\n";
  // The board's own header lines replace the phone, SysOp, date and address block altogether; only
  // the heading above them is kept.
  if (!defaultHeader) {
    return out + "<pre class=\"art\">" + renderedHeaderMarkup(headerLines) + "</pre>\n</header>\n";
  }
  platform::Date date = platform::today();
  out += "<p>Phone: " + escaped(host.BbsPhone.view()) +
         "</p>\n<p>SysOp: " + escaped(host.SysopName.view()) + "</p>\n<p>FileList created on " +
         escaped(headerDateText(static_cast<std::int16_t>(date.month),
                                static_cast<std::int16_t>(date.day),
                                static_cast<std::int16_t>(date.year))
                     .view()) +
         ".</p>\n";
  std::vector<Text> addresses = addressLines(host);
  if (!addresses.empty()) {
    out += "<p>NetWork Addresses:</p>\n<pre>";
    for (const Text& line : addresses) out += escaped(line.view()) + "\n";
    out += "</pre>\n";
  }
  return out + "</header>\n";
}

std::string grandTotalsText(std::int64_t files, std::int32_t areas, std::int64_t kilobytes) {
  // The result holds only fixed words and formatted numbers, so WebPage puts it into the page
  // without escaping.
  return "Total Files : " + groupThousands(files).str() + " files in " +
         groupThousands(areas).str() + " file areas totaling " + megabyteText(kilobytes).str() +
         " megs.";
}

std::string legendMarkup(const run::RunSettings& settings) {
  std::string out =
      "<dl class=\"legend\"><dt>[NR]</dt><dd>Denotes a \"No-Ratio\" or free area.</dd>"
      "<dt>[FQ]</dt><dd>Denotes that files in base are FREQable.</dd>";
  std::string days = std::to_string(settings.newFileDays);
  // Listing only new files takes precedence: with both switches on, the legend states the
  // restriction and leaves out the star. With neither on, it has no entry about days.
  if (settings.markNewFiles && !settings.listOnlyNewFiles) {
    out += "<dt>*</dt><dd>Files uploaded within the last " + days +
           " days are denoted with a * after the date.</dd>";
  } else if (settings.listOnlyNewFiles) {
    out += "<dt>Restrictions</dt><dd>Only files uploaded within the last " + days +
           " days are listed.</dd>";
  }
  return out +
         "<dt>OFFLINE</dt><dd>Files marked OFFLINE are listed on the board but not on line at "
         "present.</dd></dl>\n";
}

}  // namespace listing
