#include "post/dir_update.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <string>

#include "base/file_name.h"
#include "hostfiles/file_record.h"
#include "hostfiles/record_file.h"
#include "hostfiles/share_mode.h"
#include "listing/format.h"
#include "platform/clock.h"
#include "platform/file_problem.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/replacement.h"
#include "platform/signal_state.h"

namespace post {
namespace {

// How long a run waits for another one updating the same .DIR, and how many times it copies
// a .DIR that the board keeps changing under it before it leaves the .DIR alone.
constexpr std::chrono::milliseconds kLockWait{5000};
constexpr int kCopyAttempts = 3;
// How often, and how far apart, yesterday's .DIR is looked at for records the board wrote
// into it after the last look before the rename: two seconds at most.
constexpr int kLateLooks = 200;
constexpr int kLateLookPause = 10;  // milliseconds

std::int32_t archiveSize(platform::HostFiles& files, std::string_view archiveName) {
  platform::File archive;
  if (int error = files.open(archiveName, hostfiles::accessOf(hostfiles::kShareNormal), archive);
      error != 0) {
    platform::ioFailure(error, "opening " + platform::fileProblem(files, archiveName,
                                                                  platform::FileUse::write, error));
  }
  std::int64_t length = archive.length();
  if (length < 0) {
    platform::ioFailure(100, platform::failedWhile(&files, "reading", archiveName, 100, errno));
  }
  archive.close();
  return static_cast<std::int32_t>(length);
}

}  // namespace

void requireDirWritable(platform::HostFiles& files, const DirFiles& names) {
  // A rename needs only the directory's permission; a .DIR the sysop made read-only is
  // respected all the same.
  if (!files.writable(names.dirPath)) {
    platform::fatalError(joinText({"An error occurred writing ", names.dirName, " ."}),
                         platform::fileProblem(files, names.dirPath, platform::FileUse::write, 5));
  }
}

void openDir(platform::HostFiles& files, hostfiles::RecordFile& dir, const DirFiles& names) {
  if (int error = hostfiles::openHostFile(files, dir, names.workingDirectory, names.dirName,
                                          hostfiles::kFileRecordSize, hostfiles::kShareReading);
      error != 0) {
    platform::fatalError(
        joinText({"An error occurred reading ", names.dirName, " ."}),
        platform::fileProblem(files, names.dirPath, platform::FileUse::read, error));
  }
}

namespace {

// The .BKP is the .DIR's replacement: whatever ends the update before it takes the .DIR's
// place removes it, so nothing half-written is left beside the board's .DIR.
void createBackup(platform::HostFiles& files, hostfiles::RecordFile& backup,
                  const DirFiles& names) {
  if (int error = backup.createReplacementAt(files, names.backupPath, names.dirPath,
                                             hostfiles::kFileRecordSize);
      error != 0) {
    platform::fatalError(
        joinText({"An error occurred writing ", names.backupName, " ."}),
        platform::fileProblem(files, names.backupPath, platform::FileUse::create, error));
  }
}

// Runs updating the same .DIR take turns: each holds the lock from before its .BKP is made
// until the .BKP has taken the .DIR's place. By the time a waiting run gets the lock, the
// run before it may have put a new .DIR in place: the lock that counts is the one on the
// file the name leads to now.
void lockDir(platform::HostFiles& files, hostfiles::RecordFile& dir, const DirFiles& names) {
  auto deadline = files.now() + kLockWait;
  for (;;) {
    if (files.lockFile(dir.file())) {
      if (dir.file().stamp().sameFile(files.stampOf(names.dirPath))) return;
      dir.close();
      openDir(files, dir, names);
      continue;
    }
    if (files.now() >= deadline) {
      platform::fatalError(joinText({names.dirName, " is being updated by another run."}));
    }
    files.sleepFor(50);
    platform::checkBreak();
  }
}

// What the list's entry in the .DIR says of it today.
struct Entry {
  CountedString<12> paddedName;  // NAME    .EXT, as the board keeps it
  std::int32_t size = 0;
  CountedString<8> dateText;
  std::uint16_t day = 0;
};

Entry entryFor(platform::HostFiles& files, std::string_view entryFileName) {
  Entry entry;
  entry.size = archiveSize(files, entryFileName);
  base::FileNameParts archive = base::splitFileName(entryFileName);
  std::string name(archive.base.view());
  name.resize(8, ' ');  // the name part is at most 8 characters: filled to exactly 8
  entry.paddedName = CountedString<12>(joinText({name, archive.extension}));
  platform::Date date = platform::today();
  entry.dateText = CountedString<8>(listing::dirDateText(static_cast<std::int16_t>(date.month),
                                                         static_cast<std::int16_t>(date.day),
                                                         static_cast<std::int16_t>(date.year)));
  entry.day = listing::todayDayNumber();
  return entry;
}

// The .DIR open and locked for this run's update.
void openForUpdate(platform::HostFiles& files, hostfiles::RecordFile& dir, const DirFiles& names) {
  openDir(files, dir, names);
  requireDirWritable(files, names);
  lockDir(files, dir, names);
}

struct Copy {
  std::int32_t records = 0;  // records of the .DIR copied
  int found = 0;             // of which refreshed
};

// The .DIR into the .BKP record by record, every entry of the archive refreshed on the
// way, and a new entry appended when there was none.
Copy copyRefreshing(hostfiles::RecordFile& dir, hostfiles::RecordFile& backup,
                    const run::RunSettings& settings, const Entry& entry) {
  std::array<std::uint8_t, hostfiles::kFileRecordSize> record{};
  Copy copy;
  while (!dir.atEnd()) {
    dir.readAt(copy.records, record);
    if (hostfiles::decodeFileRecord(record).FileName == entry.paddedName) {
      hostfiles::refreshFileRecord(record, entry.size, entry.dateText, entry.day);
      ++copy.found;
    }
    backup.writeAt(copy.records, record);
    ++copy.records;
  }
  if (copy.found == 0) {
    hostfiles::FileRecord added;
    added.FileName = entry.paddedName;
    added.Description = joinText({settings.listOnlyNewFiles ? "New files listing compiled on "
                                                            : "Allfiles listing compiled on ",
                                  entry.dateText, "."});
    added.Uploader = "VORNList";
    added.ExtendedIndex = -1;
    record.fill(0);
    hostfiles::encodeFileRecord(added, record);
    // size and date, as a refresh
    hostfiles::refreshFileRecord(record, entry.size, entry.dateText, entry.day);
    backup.writeAt(copy.records, record);
  }
  return copy;
}

// The board takes no lock: a record it appends while the .DIR is copied would be lost by
// the rename. The .DIR is copied again when, just before the rename, it is no longer the
// one that was copied.
Copy copyUntilSettled(platform::HostFiles& files, hostfiles::RecordFile& dir,
                      hostfiles::RecordFile& backup, const DirFiles& names,
                      const run::RunSettings& settings, const Entry& entry) {
  for (int attempt = 1;; ++attempt) {
    platform::FileStamp copied = dir.file().stamp();
    Copy copy = copyRefreshing(dir, backup, settings, entry);
    // On the disk before the .DIR is looked at again: the time from that look to the
    // rename is the time a record the board appends could be lost in, so it is kept short.
    backup.sync();
    platform::FileStamp now = files.stampOf(names.dirPath);
    if (now == copied && dir.file().stamp() == copied) return copy;
    if (attempt == kCopyAttempts) {
      platform::fatalError(joinText({names.dirName, " kept changing while it was copied."}));
    }
    createBackup(files, backup, names);
    if (!now.sameFile(copied)) {
      // The board put a new .DIR in place: that one is copied, under the lock again.
      dir.close();
      openForUpdate(files, dir, names);
    }
    dir.rewind();
  }
}

// The new .DIR as records the board wrote late go onto its end: opened while it is still the
// .BKP, and locked, so that a run waiting to update the .DIR next waits for these too.
platform::File openForLateRecords(platform::HostFiles& files, const DirFiles& names) {
  platform::File late;
  if (int error = files.open(names.backupPath, platform::Access::append, late); error != 0) {
    platform::ioFailure(error, "opening " + platform::fileProblem(files, names.backupPath,
                                                                  platform::FileUse::write, error));
  }
  files.lockFile(late);
  return late;
}

// The board appends to the .DIR by name and takes no lock: a record it wrote between the
// last look at the .DIR and the rename went into yesterday's file, which the run still holds
// open. Whatever that holds past the records copied goes onto the end of the new .DIR, and
// it is looked at again until nobody can write it any more, or, where the system cannot
// tell, until a look after a pause finds nothing new.
void carryLateRecords(platform::HostFiles& files, hostfiles::RecordFile& old, platform::File& late,
                      const DirFiles& names, std::int64_t copied) {
  constexpr std::int64_t kRecord = hostfiles::kFileRecordSize;
  std::array<std::uint8_t, hostfiles::kFileRecordSize * 64> records{};
  bool paused = false;
  for (int look = 0; look < kLateLooks; ++look) {
    platform::File::Writers writers = old.file().otherWriters();
    std::int64_t length = old.file().length();
    std::int64_t whole = length > copied ? copied + (length - copied) / kRecord * kRecord : copied;
    if (whole > copied) {
      std::size_t want =
          static_cast<std::size_t>(std::min<std::int64_t>(whole - copied, records.size()));
      long got = old.file().readAt(copied, records.data(), want);
      if (got != static_cast<long>(want) || late.write(records.data(), want) != want) {
        platform::ioFailure(
            101, platform::failedWhile(&files, "appending to", names.dirPath, 101, errno));
      }
      copied += static_cast<std::int64_t>(want);
      paused = false;
      continue;
    }
    bool partial = length > copied;  // a record the board is writing still
    if (!partial && (writers == platform::File::Writers::none ||
                     (writers == platform::File::Writers::unknown && paused))) {
      return;
    }
    files.sleepFor(kLateLookPause);
    paused = true;
  }
}

void reportCopy(console::Console& console, const Copy& copy) {
  for (int n = 0; n < copy.found; ++n) console.pipeWrite("|15Found!  |09Updating record.\r\n");
  if (copy.found == 0) {
    console.pipeWrite("|15Not Found.\r\n");
    console.pipeWrite("|09Writing and appending new record.\r\n");
  }
}

}  // namespace

DirFiles dirFilesOf(const run::RunSettings& settings, const hostfiles::HostMainRecord& host) {
  base::FileNameParts parts = base::splitFileName(settings.updateDirName);
  DirFiles names;
  names.workingDirectory =
      parts.directory.empty() ? Text(host.DataPath.view().substr(0, 50)) : parts.directory;
  names.dirName = joinText({parts.base, parts.extension});
  names.backupName = joinText({parts.base, ".BKP"});
  Text directory = hostfiles::joinDirectory(names.workingDirectory);
  names.dirPath = joinText({directory, names.dirName}).str();
  names.backupPath = joinText({directory, names.backupName}).str();
  return names;
}

bool updateDue(platform::HostFiles& files, const run::RunSettings& settings,
               const hostfiles::HostMainRecord& host) {
  return !settings.updateDirName.empty() &&
         files.exists(joinText({host.DataPath, settings.updateDirName}));
}

void updateDirEntry(console::Console& console, platform::HostFiles& files,
                    const run::RunSettings& settings, const hostfiles::HostMainRecord& host,
                    std::string_view entryFileName) {
  DirFiles names = dirFilesOf(settings, host);
  hostfiles::RecordFile dir;
  openForUpdate(files, dir, names);
  hostfiles::RecordFile backup;
  createBackup(files, backup, names);

  console.pipeWrite("|12\xFE |10Updating ");
  console.writeHostText(names.dirName);
  console.writeLineEnd();
  console.pipeWrite("  |11Searching for ");
  console.writeHostText(entryFileName);
  console.writeString(": ");
  Entry entry = entryFor(files, entryFileName);
  Copy copy = copyUntilSettled(files, dir, backup, names, settings, entry);
  reportCopy(console, copy);

  // The .BKP reaches the disk before it takes the .DIR's place in one rename, so that the
  // .DIR is at every moment either the old one or the whole new one. The lock goes with
  // the old .DIR, once the new one is in place and holds what the board wrote meanwhile.
  platform::File late = openForLateRecords(files, names);
  backup.commit();
  carryLateRecords(files, dir, late, names,
                   static_cast<std::int64_t>(copy.records) *
                       static_cast<std::int64_t>(hostfiles::kFileRecordSize));
  if (!late.sync()) {
    platform::ioFailure(101, platform::failedWhile(&files, "writing", names.dirPath, 101, errno));
  }
  late.close();
  dir.close();
}

}  // namespace post
