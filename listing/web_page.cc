#include "listing/web_page.h"

#include <array>

#include "base/whole_number.h"
#include "console/glyphs.h"
#include "listing/format.h"
#include "listing/list_frame.h"
#include "listing/web_markup.h"
#include "platform/clock.h"
#include "platform/file_problem.h"
#include "platform/process.h"

namespace listing {
namespace {

constexpr std::size_t kSectionBuffer = 65536;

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

void WebPage::file(const ListedFile& listed) {
  row_.clear();
  appendFileRow(row_, listed, settings_);
  section(row_);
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
  page_.write(kPageStyle);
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
