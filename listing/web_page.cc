#include "listing/web_page.h"

#include <array>

#include "base/whole_number.h"
#include "console/glyphs.h"
#include "listing/format.h"
#include "listing/list_frame.h"
#include "platform/clock.h"
#include "platform/file_problem.h"
#include "platform/process.h"

namespace listing {
namespace {

constexpr std::size_t kSectionBuffer = 65536;

void appendEscaped(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    case '\'':
      out += "&#39;";
      return;
    default:
      // Every other byte is the glyph code page 437 shows for it: the control bytes too,
      // so that nothing of the board's texts reaches the page as anything but text.
      console::appendGlyph(out, byte);
  }
}

// Characters that are their own glyph and need no escaping: the bulk of every text.
bool isPlain(char c) {
  return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

void appendEscapedText(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    while (i < text.size() && isPlain(text[i])) ++i;
    out.append(text.data() + start, i - start);
    if (i < text.size()) appendEscaped(out, static_cast<std::uint8_t>(text[i++]));
  }
}

std::string escaped(std::string_view text) {
  std::string out;
  appendEscapedText(out, text);
  return out;
}

// A name of the board's padded form, NAME    .EXT, as one reads it: NAME.EXT.
void appendCompactName(std::string& out, std::string_view padded) {
  std::size_t dot = padded.find('.');
  std::string_view base = padded.substr(0, dot);
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  appendEscapedText(out, base);
  if (dot != std::string_view::npos) appendEscapedText(out, padded.substr(dot));
}

// The page's style: the board's sixteen PC colours on its dark background; the file tables
// scroll sideways on their own on a narrow screen, the page does not.
constexpr std::string_view kStyle = R"(
:root{color-scheme:dark}
body{margin:0 auto;max-width:72rem;padding:1rem;background:#000;color:#aaa;font:15px/1.45 system-ui,sans-serif}
h1,h2{color:#fff;font-weight:600}h1{font-size:1.6rem;margin:.2rem 0}h2{font-size:1.15rem;margin:1.6rem 0 .4rem}
a{color:#5ff}pre{white-space:pre-wrap;overflow-wrap:anywhere;font:14px/1.3 ui-monospace,monospace;color:#aaa}
.board p{margin:.15rem 0}.muted{color:#777}
nav ol{padding-left:1.6rem;columns:18rem}nav li{break-inside:avoid}
.search{margin:1rem 0}.search input{font:inherit;padding:.3rem .5rem;width:min(24rem,100%);box-sizing:border-box;background:#111;color:#fff;border:1px solid #555}
.files{overflow-x:auto}table{border-collapse:collapse;width:100%;min-width:36rem}
th,td{text-align:left;vertical-align:top;padding:.2rem .5rem;border-bottom:1px solid #222}
th{color:#fff;background:#111}tbody td:nth-child(-n+3){white-space:nowrap;font-family:ui-monospace,monospace}
tbody td:nth-child(2),.size,.n{text-align:right}tbody td:nth-child(4){min-width:14rem}.o{color:#a55}.new{color:#ff5}.x{display:block;color:#888}
.totals{color:#fff}
.c0{color:#000}.c1{color:#00a}.c2{color:#0a0}.c3{color:#0aa}.c4{color:#a00}.c5{color:#a0a}.c6{color:#a50}.c7{color:#aaa}
.c8{color:#555}.c9{color:#55f}.c10{color:#5f5}.c11{color:#5ff}.c12{color:#f55}.c13{color:#f5f}.c14{color:#ff5}.c15{color:#fff}
.b0{background:#000}.b1{background:#00a}.b2{background:#0a0}.b3{background:#0aa}.b4{background:#a00}.b5{background:#a0a}.b6{background:#a50}.b7{background:#aaa}
)";

// Text only: it hides the rows whose name and description do not hold what is typed, and
// inserts no markup of any kind.
constexpr std::string_view kScript = R"(
(function(){
  var box=document.getElementById('search');var field=document.getElementById('filter');
  box.hidden=false;
  var rows=Array.prototype.slice.call(document.querySelectorAll('tbody tr'));
  field.addEventListener('input',function(){
    var wanted=field.value.toLowerCase();
    rows.forEach(function(row){
      var text=(row.cells[0].textContent+' '+row.cells[3].textContent).toLowerCase();
      row.hidden=wanted!==''&&text.indexOf(wanted)<0;
    });
  });
})();
)";

}  // namespace

std::string hostMarkup(std::string_view text) {
  std::string out;
  appendHostMarkup(out, text);
  return out;
}

void appendHostMarkup(std::string& out, std::string_view text) {
  bool open = false;
  bool changed = false;  // a colour code came since the span was opened
  int foreground = -1, background = -1;
  // Opened only when text follows, so that codes side by side make no empty span.
  auto reopen = [&] {
    changed = false;
    if (open) out += "</span>";
    open = foreground >= 0 || background >= 0;
    if (!open) return;
    // Unquoted where the value is one word, as the markup allows: rows stay short.
    bool both = foreground >= 0 && background >= 0;
    out += both ? "<span class=\"" : "<span class=";
    if (foreground >= 0) out += "c" + std::to_string(foreground);
    if (both) out += ' ';
    if (background >= 0) out += "b" + std::to_string(background);
    out += both ? "\">" : ">";
  };
  splitColourCodes(
      text,
      [&](int code) {
        if (code <= 15) {
          foreground = code;
        } else if (code <= 23) {
          background = code - 16;
        }
        changed = true;
      },
      [&](std::string_view run) {
        if (run.empty()) return;
        if (changed) reopen();
        appendEscapedText(out, run);
      });
  if (open) out += "</span>";
}

int WebPage::create(std::string_view path) {
  if (int error = page_.createReplacement(path); error != 0) return error;
  return scratch_.begin(path, scratchFile_, platform::kPrivateFile);
}

void WebPage::section(std::string_view markup) {
  sections_ += markup;
  if (sections_.size() >= kSectionBuffer) flushSections();
}

void WebPage::flushSections() {
  if (sections_.empty()) return;
  errno = 0;
  if (scratchFile_.writeAt(scratchSize_, sections_.data(), sections_.size()) != sections_.size()) {
    platform::ioFailure(101, "writing the web page's scratch file: " + platform::dosErrorText(101));
  }
  scratchSize_ += static_cast<std::int64_t>(sections_.size());
  sections_.clear();
}

void WebPage::defaultHeader(const hostfiles::HostMainRecord&) { defaultHeader_ = true; }

void WebPage::headerLine(std::string_view line) {
  headerText_ += escaped(line);
  headerText_ += '\n';
}

void WebPage::footerLine(std::string_view line) {
  footerText_ += escaped(line);
  footerText_ += '\n';
}

void WebPage::areaBegins(const hostfiles::AreaEntry& area, std::int32_t number) {
  std::string name = hostMarkup(area.AreaName.view());
  areas_.push_back(AreaSummary{number, name, 0, 0});
  std::string markup = "<section id=\"area-" + std::to_string(number) + "\"><h2>[" +
                       std::to_string(number) + "] " + name;
  if (area.NoRatio) markup += " <span class=\"muted\">[NR]</span>";
  if (area.Requestable) markup += " <span class=\"muted\">[FQ]</span>";
  markup +=
      "</h2>\n<div class=\"files\"><table><thead><tr><th>File</th><th class=\"size\">Size</th>"
      "<th>Date</th><th>Description</th>";
  if (settings_.showUploader) markup += "<th>Uploader</th>";
  if (settings_.showCost) markup += "<th class=\"n\">Cost</th>";
  if (settings_.showDownloads) markup += "<th class=\"n\">Downloads</th>";
  markup += "</tr></thead><tbody>\n";
  section(markup);
}

// One row a file, in as few bytes as the markup allows (the end tags of cells and rows are
// implied): a board of a million files makes a page of that many rows.
void WebPage::file(const ListedFile& listed) {
  const hostfiles::FileRecord& record = listed.record;
  std::string& row = row_;
  row.clear();
  row += "<tr><td>";
  appendCompactName(row, record.FileName.view());
  if (listed.online) {
    row += "<td>";
    row += groupThousands(listed.kilobytes).view();
    row += 'k';
  } else {
    row += "<td class=o>OFFLINE";
  }
  row += "<td>";
  appendEscapedText(row, record.DateText.view());
  if (listed.markedNew) row += " <span class=new>*</span>";
  row += "<td>";
  appendHostMarkup(row, record.Description.view());
  for (const CountedString<50>& line : listed.extendedLines) {
    row += "<span class=x>";
    appendHostMarkup(row, line.view());
    row += "</span>";
  }
  if (settings_.showUploader) {
    row += "<td>";
    appendEscapedText(row, record.Uploader.view());
  }
  if (settings_.showCost) {
    row += "<td class=n>";
    row += std::to_string(record.Cost);
  }
  if (settings_.showDownloads) {
    row += "<td class=n>";
    row += std::to_string(record.Downloads);
  }
  row += '\n';
  section(row);
}

void WebPage::areaEnds(std::int64_t files, std::int64_t kilobytes) {
  if (!areas_.empty()) {
    areas_.back().files = files;
    areas_.back().kilobytes = kilobytes;
  }
  section("</tbody></table></div>\n<p class=\"totals\">Directory Totals : " +
          groupThousands(files).str() + " files totaling " + groupThousands(kilobytes).str() +
          "k.</p></section>\n");
}

void WebPage::grandTotals(std::int64_t files, std::int32_t areas, std::int64_t kilobytes) {
  grandTotals_ = "Total Files : " + groupThousands(files).str() + " files in " +
                 groupThousands(areas).str() + " file areas totaling " +
                 megabyteText(kilobytes).str() + " megs.";
}

void WebPage::writeHead() {
  Text plainName = stripColourCodes(host_.BbsName.view());
  // A board without a name still gets a heading: an empty one is no heading at all.
  bool named = plainName.view().find_first_not_of(' ') != std::string_view::npos;
  std::string name = named ? hostMarkup(host_.BbsName.view()) : "File list";
  std::string title;
  for (char c : plainName.view()) {
    appendEscaped(title, static_cast<std::uint8_t>(c));
  }
  page_.write(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Files of " +
      title + "</title>\n<style>");
  page_.write(kStyle);
  page_.write("</style>\n</head>\n<body>\n<header class=\"board\">\n");
  if (defaultHeader_) {
    platform::Date date = platform::today();
    page_.write("<h1>" + name + "</h1>\n<p>Phone: " + escaped(host_.BbsPhone.view()) +
                "</p>\n<p>SysOp: " + escaped(host_.SysopName.view()) +
                "</p>\n<p>FileList created on " +
                escaped(headerDateText(static_cast<std::int16_t>(date.month),
                                       static_cast<std::int16_t>(date.day),
                                       static_cast<std::int16_t>(date.year))
                            .view()) +
                ".</p>\n");
    std::vector<Text> addresses = addressLines(host_);
    if (!addresses.empty()) {
      page_.write("<p>NetWork Addresses:</p>\n<pre>");
      for (const Text& line : addresses) page_.write(escaped(line.view()) + "\n");
      page_.write("</pre>\n");
    }
  } else {
    page_.write("<h1>" + name + "</h1>\n<pre>" + headerText_ + "</pre>\n");
  }
  page_.write("</header>\n");
}

void WebPage::writeContents() {
  page_.write("<nav aria-label=\"Areas\"><h2>Areas</h2>\n<ol>\n");
  for (const AreaSummary& area : areas_) {
    page_.write("<li><a href=\"#area-" + std::to_string(area.number) + "\">" + area.name +
                "</a> <span class=\"muted\">" + groupThousands(area.files).str() + " files, " +
                groupThousands(area.kilobytes).str() + "k</span></li>\n");
  }
  page_.write(
      "</ol></nav>\n<p class=\"search\" id=\"search\" hidden><label>Search names and "
      "descriptions: <input type=\"search\" id=\"filter\" autocomplete=\"off\"></label></p>\n"
      "<main>\n");
}

void WebPage::writeTail() {
  page_.write("</main>\n<footer>\n<p class=\"totals\">" + grandTotals_ + "</p>\n");
  if (!footerText_.empty()) page_.write("<pre>" + footerText_ + "</pre>\n");
  page_.write("<p class=\"muted\">List created using Quendral Tessaline (VORN) version " +
              console::toUtf8(run::kVersionText) +
              ". Sizes are in kilobytes of 1024 bytes; totals in megabytes of 1000 kilobytes. "
              "Files marked OFFLINE are listed on the board but not on line at present.</p>\n"
              "</footer>\n<script>");
  page_.write(kScript);
  page_.write("</script>\n</body>\n</html>\n");
}

void WebPage::finish() {
  flushSections();
  writeHead();
  writeContents();
  // The sections, back from the scratch file.
  std::array<char, 65536> buffer{};
  for (std::int64_t at = 0; at < scratchSize_;) {
    long got = scratchFile_.readAt(at, buffer.data(), buffer.size());
    if (got <= 0) {
      platform::ioFailure(100,
                          "reading the web page's scratch file: " + platform::dosErrorText(100));
    }
    page_.write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    at += got;
  }
  writeTail();
  page_.finish();
  scratchFile_.close();
  scratch_.abandon();
}

}  // namespace listing
