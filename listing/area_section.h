// The body of the list: per area a boxed heading, the column heading, one entry per file of
// its .DIR and the area totals; after the last area the grand totals.
#pragma once

#include <string_view>

#include "hostfiles/area_entry.h"
#include "hostfiles/file_record.h"
#include "hostfiles/record_file.h"
#include "platform/text_file.h"
#include "base/run_settings.h"

namespace listing {

/// EXTENDED.DAT, open in the form the run uses.
struct ExtendedFile {
  hostfiles::RecordFile file;
  hostfiles::ExtendedForm form = hostfiles::ExtendedForm::nineLines;
};

struct AreaContext {
  platform::TextWriter& list;
  const run::RunSettings& settings;
  run::RunTotals& totals;
  ExtendedFile& extended;
};

void writeAreaHeading(AreaContext& context, const hostfiles::AreaEntry& area);
/// Lists every record of the open .DIR; sets areaFiles and areaKilobytes.
void listAreaFiles(AreaContext& context, const hostfiles::AreaEntry& area,
                   hostfiles::RecordFile& dir);
void writeFileEntry(AreaContext& context, const hostfiles::AreaEntry& area,
                    const hostfiles::FileRecord& record);
void writeTotals(AreaContext& context, std::int64_t files, std::int64_t kilobytes,
                 std::string_view label, bool grand);

/// Whether the file a record names is present in the area's download directory. The name
/// comes from the caller who uploaded it: only a plain name is looked up.
bool isOnline(std::string_view downloadPath, std::string_view fileName);

}  // namespace listing
