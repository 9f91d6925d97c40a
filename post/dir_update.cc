#include "post/dir_update.h"

#include <array>

#include "console/console.h"
#include "hostfiles/file_record.h"
#include "hostfiles/record_file.h"
#include "hostfiles/share_mode.h"
#include "listing/format.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "base/file_name.h"
#include "console/screens.h"

namespace post {
namespace {

std::int32_t archiveSize(std::string_view archiveName) {
  platform::File archive;
  if (int error = platform::File::open(archiveName, hostfiles::openModeAccess(), archive);
      error != 0) {
    platform::ioFailure(error);
  }
  std::int64_t length = archive.length();
  if (length < 0) platform::ioFailure(100);
  archive.close();
  return static_cast<std::int32_t>(length);
}

}  // namespace

void updateDirEntry(run::RunSettings& settings, const hostfiles::HostMainRecord& host) {
  base::FileNameParts parts = base::splitFileName(settings.updateDirName);
  Text workingDirectory =
      parts.directory.empty() ? Text(host.DataPath.view().substr(0, 50)) : parts.directory;
  settings.updateDirName = joinText({parts.base, parts.extension});
  Text backupName = joinText({parts.base, ".BKP"});

  hostfiles::RecordFile dir;
  if (hostfiles::openHostFile(dir, workingDirectory, settings.updateDirName,
                              hostfiles::kFileRecordSize, hostfiles::kShareReading) != 0) {
    console::fatalError(joinText({"An error occurred reading ", settings.updateDirName, " ."}));
  }
  hostfiles::RecordFile backup;
  if (hostfiles::createHostFile(backup, workingDirectory, backupName, hostfiles::kFileRecordSize,
                                hostfiles::kShareWriting) != 0) {
    console::fatalError(joinText({"An error occurred writing ", backupName, " ."}));
  }

  console::pipeWrite(joinText({"|12\xFE |10Updating ", settings.updateDirName, "\r\n"}));
  console::pipeWrite(joinText({"  |11Searching for ", settings.archiveName, ": "}));

  std::int32_t size = archiveSize(settings.archiveName);
  base::FileNameParts archive = base::splitFileName(settings.archiveName);
  std::string base(archive.base.view());
  base.resize(8, ' ');  // the name part is at most 8 characters: filled to exactly 8
  CountedString<12> paddedName(joinText({base, archive.extension}));
  settings.archiveName = paddedName;

  platform::Date date = platform::today();
  CountedString<8> dateText(listing::dirDateText(static_cast<std::int16_t>(date.month),
                                                 static_cast<std::int16_t>(date.day),
                                                 static_cast<std::int16_t>(date.year)));
  std::uint16_t day = listing::todayDayNumber();

  std::array<std::uint8_t, hostfiles::kFileRecordSize> record{};
  std::int32_t copied = 0;
  bool found = false;
  while (!dir.atEnd()) {
    dir.readAt(copied, record);
    if (hostfiles::decodeFileRecord(record).FileName == paddedName) {
      hostfiles::refreshFileRecord(record, size, dateText, day);
      found = true;
      console::pipeWrite("|15Found!  |09Updating record.\r\n");
    }
    backup.writeAt(copied, record);
    ++copied;
  }

  if (!found) {
    hostfiles::FileRecord entry;
    entry.FileName = paddedName;
    entry.Description = joinText({settings.listOnlyNewFiles ? "New files listing compiled on "
                                                            : "Allfiles listing compiled on ",
                                  dateText, "."});
    entry.Uploader = "VORNList";
    entry.ExtendedIndex = -1;
    record.fill(0);
    hostfiles::encodeFileRecord(entry, record);
    hostfiles::refreshFileRecord(record, size, dateText, day);  // size and date, as a refresh
    console::pipeWrite("|15Not Found.\r\n");
    console::pipeWrite("|09Writing and appending new record.\r\n");
    backup.writeAt(copied, record);
  }

  // The .BKP reaches the disk before it takes the .DIR's place in one rename, so that the
  // .DIR is at every moment either the old one or the whole new one.
  backup.takePermissionsOf(dir);
  backup.sync();
  dir.close();
  backup.close();
  Text dirPath = joinText({hostfiles::joinDirectory(workingDirectory), settings.updateDirName});
  Text backupPath = joinText({hostfiles::joinDirectory(workingDirectory), backupName});
  if (int error = platform::renameFile(backupPath, dirPath); error != 0) {
    platform::ioFailure(error);
  }
  platform::syncDirectoryOf(dirPath);
}

}  // namespace post
