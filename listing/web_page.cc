/*
 * Writes the whole file list as one HTML page in a single forward pass, driven by the calls that
 * announce the list. Header calls are only stored; the first area makes section() write the head
 * from them. For each area, areaBegins opens a table, file adds a row and areaEnds closes it, and
 * downloadsAt belongs between areaBegins and the files it applies to. Area summaries, footer lines
 * and the grand totals wait in members until finish() writes them after the last area.
 */
#include "listing/web_page.h"

#include <array>

#include "base/whole_number.h"
#include "console/glyphs.h"
#include "listing/download_links.h"
#include "listing/format.h"
#include "listing/list_frame.h"
#include "listing/web_markup.h"
#include "platform/clock.h"
#include "platform/file_problem.h"
#include "platform/process.h"

namespace listing {
namespace {

// Text only: it hides the rows whose name and description do not hold what is typed, and
// the areas left without a row, says how many rows match, and inserts no markup of any
// kind. The rows' texts are read once, at the first search.
constexpr std::string_view kScript = R"(
(function(){
  var box=document.getElementById('search'),field=document.getElementById('filter');
  var said=document.getElementById('found'),timer=0,areas=null;
  box.hidden=false;
  function gather(){
    areas=Array.prototype.map.call(document.querySelectorAll('main section'),function(s){
      return {section:s,rows:Array.prototype.map.call(s.querySelectorAll('tbody tr'),function(r){
        return [r,(r.cells[0].textContent+' '+r.cells[3].textContent).toLowerCase()];})};
    });
  }
  function search(){
    if(!areas)gather();
    var wanted=field.value.trim().toLowerCase(),count=0;
    areas.forEach(function(a){
      var shown=0;
      a.rows.forEach(function(r){var hit=wanted===''||r[1].indexOf(wanted)>=0;r[0].hidden=!hit;if(hit)shown++;});
      a.section.hidden=wanted!==''&&shown===0;count+=shown;
    });
    said.textContent=wanted===''?'':count===0?'no match':count+(count===1?' match':' matches');
  }
  field.addEventListener('input',function(){clearTimeout(timer);timer=setTimeout(search,150);});
})();
)";

// The page is written in one pass, the areas as they come: the contents, known only at the
// end, follow them in the file and are shown above them by the style's order.
constexpr std::string_view kPageLayout = R"(
body{display:flex;flex-direction:column}body>header,body>.legend,body>#search{order:-2}body>nav{order:-1}
main section{content-visibility:auto;contain-intrinsic-size:auto 30rem}#found{margin-left:1rem;color:#fff}
)";

}  // namespace

int WebPage::create(platform::HostFiles& files, std::string_view path) {
  return page_.createOutput(files, path);
}

// The head goes out before the first area: by then the board's record and its header are
// known.
void WebPage::section(std::string_view markup) {
  // Every area and row passes through here, so the head comes before them whichever is first, and
  // headWritten_ keeps it from being written twice.
  if (!headWritten_) writeHead();
  page_.write(markup);
}

void WebPage::defaultHeader(const hostfiles::HostMainRecord&) { defaultHeader_ = true; }

// Like defaultHeader, this counts only before the first section(): writeHead reads the stored
// lines once, and a later line would not reach the page.
void WebPage::headerLine(std::string_view line) { headerLines_.emplace_back(line); }

void WebPage::footerLine(std::string_view line) {
  // Escaped as it is stored, so writeTail must not escape it again.
  footerText_ += escaped(line);
  footerText_ += '\n';
}

void WebPage::areaBegins(const hostfiles::AreaEntry& area, std::int32_t number) {
  dirName_ = std::string(area.DirName.view());
  // Forgets the previous area's download place, so that an area without a downloadsAt call does
  // not link its files there. For the same reason downloadsAt must come after areaBegins.
  drive_ = 0;
  downloadPath_.clear();
  std::string name = hostMarkup(area.AreaName.view());
  // The name is kept as finished markup, and the counts stay 0 until areaEnds fills them in. The
  // number makes the section's id, area-12 for 12, to which the contents link, so it must differ
  // from area to area.
  areas_.push_back(AreaSummary{number, name, 0, 0});
  std::string markup = "<section id=\"area-" + std::to_string(number) + "\"><h2>[" +
                       std::to_string(number) + "] " + name;
  if (area.NoRatio) markup += " <span class=\"muted\">[NR]</span>";
  if (area.Requestable) markup += " <span class=\"muted\">[FQ]</span>";
  markup += "</h2>\n" + filesTableHead(settings_, false);
  section(markup);
}

void WebPage::downloadsAt(char drive, std::string_view path) {
  drive_ = drive;
  downloadPath_ = path;
}

void WebPage::file(const ListedFile& listed) {
  row_.clear();
  // row_ is a member so that its storage can serve row after row. An empty link from downloadHref
  // leaves the name as plain text.
  appendFileRow(row_, listed, settings_,
                downloadHref(settings_.downloadUrl, {dirName_, drive_, downloadPath_}, listed));
  section(row_);
}

void WebPage::areaEnds(std::int64_t files, std::int64_t kilobytes) {
  // The totals belong to the area begun last; the check is needed because back() on an empty
  // vector is undefined.
  if (!areas_.empty()) {
    areas_.back().files = files;
    areas_.back().kilobytes = kilobytes;
  }
  section("</tbody></table></div>\n<p class=\"totals\">Directory Totals : " +
          groupThousands(files).str() + " files totaling " + groupThousands(kilobytes).str() +
          "k.</p></section>\n");
}

void WebPage::grandTotals(std::int64_t files, std::int32_t areas, std::int64_t kilobytes) {
  // Kept for the footer, so this must be called before finish(), or the footer's totals paragraph
  // stays empty.
  grandTotals_ = grandTotalsText(files, areas, kilobytes);
}

void WebPage::writeHead() {
  headWritten_ = true;
  page_.write(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      boardTitle(host_) + "</title>\n<style>");
  page_.write(kPageStyle);
  page_.write(kPageLayout);
  page_.write("</style>\n</head>\n<body>\n");
  page_.write(boardHeadMarkup(host_, defaultHeader_, headerLines_));
  page_.write(legendMarkup(settings_));
  // The search field starts hidden and the script reveals it, so a browser without scripting shows
  // no dead control. The main element opened here is closed in writeTail.
  page_.write(
      "<p class=\"search\" id=\"search\" hidden><label>Search names and descriptions: <input "
      "type=\"search\" id=\"filter\" autocomplete=\"off\"></label><span id=\"found\" "
      "role=\"status\"></span></p>\n<main>\n");
}

void WebPage::writeContents() {
  page_.write(
      "<nav aria-label=\"Areas\"><h2>Areas</h2>\n<div class=\"files\"><table "
      "class=\"contents\"><thead><tr><th>Area</th><th>Name</th><th class=\"n\">Files</th><th "
      "class=\"n\">Size</th></tr></thead><tbody>\n");
  // The names go in unescaped because areaBegins already made them markup.
  for (const AreaSummary& area : areas_) {
    page_.write("<tr><td>" + std::to_string(area.number) + "<td><a href=\"#area-" +
                std::to_string(area.number) + "\">" + area.name + "</a><td>" +
                groupThousands(area.files).str() + "<td>" + groupThousands(area.kilobytes).str() +
                "k\n");
  }
  page_.write("</tbody></table></div></nav>\n");
}

void WebPage::writeTail() {
  // Closing main first keeps the contents table outside it; the script searches only sections
  // within main, so the contents are never filtered.
  page_.write("</main>\n");
  writeContents();
  page_.write("<footer>\n<p class=\"totals\">" + grandTotals_ + "</p>\n");
  if (!footerText_.empty()) page_.write("<pre>" + footerText_ + "</pre>\n");
  page_.write("<p class=\"muted\">List created using Quendral Tessaline (VORN) version " +
              console::toUtf8(run::kVersionText) +
              ". Sizes are in kilobytes of 1024 bytes; totals in megabytes of 1000 kilobytes. "
              "Files marked OFFLINE are listed on the board but not on line at present.</p>\n"
              "</footer>\n<script>");
  // The script runs as soon as it is read and looks up the search field at once, so it has to
  // follow the elements it uses.
  page_.write(kScript);
  page_.write("</script>\n</body>\n</html>\n");
}

void WebPage::finish() {
  // A list without areas never reached section(), so the head is written here and the page is
  // still complete. The tail must be out before page_ is finished.
  if (!headWritten_) writeHead();
  writeTail();
  page_.finish();
}

}  // namespace listing
