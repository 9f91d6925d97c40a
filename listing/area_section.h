// The list's pass over one area: its heading, one entry per record of its .DIR and its
// totals, each told to the forms of the list (the list itself among them), which say it
// each in its own way.
#pragma once

#include <string_view>

#include "base/run_settings.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/file_record.h"
#include "hostfiles/record_file.h"
#include "listing/download_directory.h"
#include "listing/list_events.h"
#include "listing/progress.h"

namespace listing {

/// EXTENDED.DAT, open in the form the run uses.
struct ExtendedFile {
  hostfiles::RecordFile file;
  hostfiles::ExtendedForm form = hostfiles::ExtendedForm::nineLines;
  /// Its records as counted when it was opened, -1 before.
  std::int32_t count = -1;
};

struct AreaContext {
  const run::RunSettings& settings;
  run::RunTotals& totals;
  ExtendedFile& extended;
  Progress& progress;
  ListEvents& events;
};

/// Lists every record of the open .DIR; sets areaFiles and areaKilobytes and adds to the
/// offline files.
void listAreaFiles(AreaContext& context, const hostfiles::AreaEntry& area,
                   hostfiles::RecordFile& dir, const DownloadDirectory& downloads);

}  // namespace listing
