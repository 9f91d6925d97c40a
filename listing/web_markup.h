// The markup both web outputs share: the board's texts escaped, their pipe colour codes as
// coloured spans, one row of a file table, and the style of the board's sixteen colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_settings.h"
#include "hostfiles/host_main_record.h"
#include "listing/html_escape.h"
#include "listing/list_events.h"

namespace listing {

/// A name of the board's padded form, NAME    .EXT, as one reads it: NAME.EXT, escaped.
void appendCompactName(std::string& out, std::string_view padded);
/// The calendar date of a day number (day 0 is 1 January 1985), the full year first:
/// "1997-03-07".
std::string isoDate(std::uint16_t day);
/// That date as the pages show a file's upload day, in a time element.
void appendTimeMarkup(std::string& out, std::uint16_t day);

/// One table row for the file, its cells as the list's entry shows them (name, size or
/// OFFLINE, date and new mark, description with the extended lines, then the uploader, cost
/// and downloads where the switches ask for them), ending in a line end.
/// A table of an area's files up to its body: the columns of every list and those the
/// switches ask for; sortable headings carry what their column holds for the page's script.
std::string filesTableHead(const run::RunSettings& settings, bool sortable);
/// A file's row; its name links to href (escaped already) where there is one.
void appendFileRow(std::string& row, const ListedFile& listed, const run::RunSettings& settings,
                   std::string_view href = {});
/// The same row's cells after the name's, for a row whose name cell is the caller's.
void appendFileCells(std::string& row, const ListedFile& listed, const run::RunSettings& settings);
/// The same cells in three parts, for a row whose description the caller marks up: the
/// description's first line as appendHostMarkup makes it, each extended line the same
/// between these two.
void appendCellsBeforeDescription(std::string& row, const ListedFile& listed);
inline constexpr std::string_view kExtendedLineOpens = "<span class=x>";
inline constexpr std::string_view kExtendedLineCloses = "</span>";
void appendCellsAfterDescription(std::string& row, const ListedFile& listed,
                                 const run::RunSettings& settings);

/// "Files of " and the board's name, as a page's title.
std::string boardTitle(const hostfiles::HostMainRecord& host);

/// The board's head as the list's header shows it: the default header box of the record,
/// or the header file's lines as the board's screen shows them, under the board's name.
std::string boardHeadMarkup(const hostfiles::HostMainRecord& host, bool defaultHeader,
                            const std::vector<std::string>& headerLines);

/// "Total Files : 1,234 files in 12 file areas totaling 3.456 megs.", as the list says it.
std::string grandTotalsText(std::int64_t files, std::int32_t areas, std::int64_t kilobytes);

/// What the marks mean, as the list's own legend says it, and OFFLINE.
std::string legendMarkup(const run::RunSettings& settings);

/// The style sheet of the board's colours on a dark page, without the <style> tags.
extern const std::string_view kPageStyle;

}  // namespace listing
