// The body of the list: per area a boxed heading, the column heading, one entry per file of
// its .DIR and the area totals; after the last area the grand totals.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_settings.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/file_record.h"
#include "hostfiles/record_file.h"
#include "listing/download_directory.h"
#include "listing/list_events.h"
#include "listing/progress.h"
#include "platform/text_file.h"

namespace listing {

/// EXTENDED.DAT, open in the form the run uses.
struct ExtendedFile {
  hostfiles::RecordFile file;
  hostfiles::ExtendedForm form = hostfiles::ExtendedForm::nineLines;
  /// Its records as counted when it was opened, -1 before.
  std::int32_t count = -1;
};

struct AreaContext {
  platform::HostFiles& files;
  platform::TextWriter& list;
  const run::RunSettings& settings;
  run::RunTotals& totals;
  ExtendedFile& extended;
  Progress& progress;
  ListEvents& events;
};

void writeAreaHeading(AreaContext& context, const hostfiles::AreaEntry& area);
/// Lists every record of the open .DIR; sets areaFiles and areaKilobytes.
void listAreaFiles(AreaContext& context, const hostfiles::AreaEntry& area,
                   hostfiles::RecordFile& dir, const DownloadDirectory& downloads);
void writeTotals(AreaContext& context, std::int64_t files, std::int64_t kilobytes,
                 std::string_view label, bool grand);

}  // namespace listing
