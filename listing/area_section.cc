#include "listing/area_section.h"

#include <array>

#include "listing/format.h"
#include "platform/process.h"
#include "platform/signal_state.h"

namespace listing {
namespace {

// The record's extended description, or none. Made where it is kept: it is half a kilobyte,
// and half the files of a board may have one.
hostfiles::ExtendedDescriptionRecord extendedLinesOf(ExtendedFile& extended,
                                                     const hostfiles::FileRecord& record) {
  if (record.ExtendedIndex < 0 || record.ExtendedIndex >= extended.count) return {};
  std::array<std::uint8_t, hostfiles::kExtendedNineLineSize> bytes;  // the read fills it or fails
  std::span<std::uint8_t> one(bytes.data(), hostfiles::extendedRecordSize(extended.form));
  extended.file.readAt(record.ExtendedIndex, one);
  return hostfiles::decodeExtendedRecord(one, extended.form);
}

bool isNew(const run::RunSettings& settings, const hostfiles::FileRecord& record) {
  return static_cast<std::int32_t>(record.UploadDay) >= settings.newFileThreshold;
}

// The extended description's lines the list shows: up to the first one of fewer than two
// characters.
std::size_t shownLines(const hostfiles::ExtendedDescriptionRecord& lines) {
  std::size_t shown = 0;
  while (shown < lines.lineCount && lines.lines[shown].size() >= 2) ++shown;
  return shown;
}

// The entry of one record; downloads is its area's download directory.
void listFile(AreaContext& context, const DownloadDirectory& downloads,
              const hostfiles::FileRecord& record) {
  const run::RunSettings& settings = context.settings;
  bool fresh = isNew(settings, record);
  if (settings.listOnlyNewFiles && !fresh) return;

  std::string nameOnDisk = downloads.nameOnDisk(record.FileName);
  bool online = !nameOnDisk.empty();
  std::uint16_t kilobytes = 0;
  if (online) {
    kilobytes = sizeInKilobytes(record.BlockCount, record.LastBlockBytes);
    context.totals.areaKilobytes += kilobytes;
  } else {
    ++context.totals.offlineFiles;
  }
  ++context.totals.areaFiles;
  bool marked = settings.markNewFiles && !settings.listOnlyNewFiles && fresh;
  hostfiles::ExtendedDescriptionRecord lines = extendedLinesOf(context.extended, record);
  context.events.file(ListedFile{
      record, online, kilobytes, marked,
      std::span<const CountedString<50>>(lines.lines.data(), shownLines(lines)), nameOnDisk});
}

}  // namespace

void listAreaFiles(AreaContext& context, const hostfiles::AreaEntry& area,
                   hostfiles::RecordFile& dir, const DownloadDirectory& downloads) {
  context.totals.areaFiles = 0;
  context.totals.areaKilobytes = 0;
  std::int32_t read = 0;
  // The bar's whole is the .DIR as it stood when its listing began: asked once per area,
  // not once per record.
  std::int32_t records = dir.count();
  DownloadDirectory::Place place = downloads.place();
  context.events.downloadsAt(place.drive, place.path);
  context.progress.areaBegins(area.DirName, records);
  std::array<std::uint8_t, hostfiles::kFileRecordSize> bytes{};
  while (!dir.atEnd()) {
    platform::checkBreak();
    dir.readNext(bytes);
    hostfiles::FileRecord record = hostfiles::decodeFileRecord(bytes);
    context.progress.recordRead(++read);
    listFile(context, downloads, record);
  }
}

}  // namespace listing
