#include "listing/web_markup.h"

#include "console/glyphs.h"
#include "listing/ansi_header.h"
#include "listing/format.h"
#include "listing/list_frame.h"
#include "platform/clock.h"

namespace listing {
namespace {

// Characters that are their own glyph and need no escaping: the bulk of every text.
bool isPlain(char c) {
  return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

}  // namespace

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
tbody td:nth-child(2),.size,.n{text-align:right}tbody td:nth-child(4){min-width:14rem}.o{color:#a55}.new{color:#ff5}.x{display:block;color:#888}
.totals{color:#fff}@keyframes blink{50%{visibility:hidden}}.bl{animation:blink 1s step-end infinite}
dl.legend{display:grid;grid-template-columns:max-content 1fr;gap:.1rem 1rem}dl.legend dt{color:#fff}dl.legend dd{margin:0}
.contents{width:auto;min-width:0}.contents td,.contents th{white-space:nowrap;font-family:inherit}
.contents td:nth-child(2){white-space:normal;overflow-wrap:anywhere;text-align:left}.contents td:nth-child(4){min-width:0}
.contents td:nth-child(1),.contents td:nth-child(n+3),.contents th:nth-child(1),.contents th:nth-child(n+3){text-align:right}
.c0{color:#000}.c1{color:#00a}.c2{color:#0a0}.c3{color:#0aa}.c4{color:#a00}.c5{color:#a0a}.c6{color:#a50}.c7{color:#aaa}
.c8{color:#555}.c9{color:#55f}.c10{color:#5f5}.c11{color:#5ff}.c12{color:#f55}.c13{color:#f5f}.c14{color:#ff5}.c15{color:#fff}
.b0{background:#000}.b1{background:#00a}.b2{background:#0a0}.b3{background:#0aa}.b4{background:#a00}.b5{background:#a0a}.b6{background:#a50}.b7{background:#aaa}
)";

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

// One row a file, in as few bytes as the markup allows (the end tags of cells and rows are
// implied): a board of a million files makes a page of that many rows.
void appendFileRow(std::string& row, const ListedFile& listed, const run::RunSettings& settings) {
  row += "<tr><td>";
  appendCompactName(row, listed.record.FileName.view());
  appendFileCells(row, listed, settings);
}

void appendFileCells(std::string& row, const ListedFile& listed, const run::RunSettings& settings) {
  const hostfiles::FileRecord& record = listed.record;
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
  row += '\n';
}

std::string boardTitle(const hostfiles::HostMainRecord& host) {
  return "Files of " + escaped(stripColourCodes(host.BbsName.view()).view());
}

std::string boardHeadMarkup(const hostfiles::HostMainRecord& host, bool defaultHeader,
                            const std::vector<std::string>& headerLines) {
  Text plainName = stripColourCodes(host.BbsName.view());
  // A board without a name still gets a heading: an empty one is no heading at all.
  bool named = plainName.view().find_first_not_of(' ') != std::string_view::npos;
  std::string out = "<header class=\"board\">\n<h1>" +
                    (named ? hostMarkup(host.BbsName.view()) : std::string("File list")) +
                    "</h1>\n";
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
  return "Total Files : " + groupThousands(files).str() + " files in " +
         groupThousands(areas).str() + " file areas totaling " + megabyteText(kilobytes).str() +
         " megs.";
}

std::string legendMarkup(const run::RunSettings& settings) {
  std::string out =
      "<dl class=\"legend\"><dt>[NR]</dt><dd>Denotes a \"No-Ratio\" or free area.</dd>"
      "<dt>[FQ]</dt><dd>Denotes that files in base are FREQable.</dd>";
  std::string days = std::to_string(settings.newFileDays);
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
