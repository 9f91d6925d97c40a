#include "listing/area_section.h"

#include <array>

#include "listing/format.h"
#include "listing/list_frame.h"
#include "platform/process.h"
#include "platform/signal_state.h"

namespace listing {
namespace {

constexpr std::size_t kDescriptionWidth = 47;
constexpr std::string_view kIndent = "                               ";  // 31 spaces

// A description as the list shows it, its colour codes left out and cut to its column, put
// straight into the line in one pass.
void putDescription(platform::TextWriter::Line& line, std::string_view text) {
  std::size_t room = kDescriptionWidth;
  splitColourCodes(
      text, [](int) {},
      [&](std::string_view run) {
        std::size_t take = run.size() < room ? run.size() : room;
        line.put(run.substr(0, take));
        room -= take;
      });
}

// An [INFO] line below the entry: a label, then the value.
void writeInfoLine(platform::TextWriter& list, std::string_view label, std::string_view value,
                   std::string_view after = {}) {
  platform::TextWriter::Line line = list.beginLine();
  line.put(kIndent);
  line.put(label);
  line.put(value);
  line.put(after);
  list.endLine(line);
}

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

// The extended description's lines under the entry, up to the first one of fewer than two
// characters; their number.
std::size_t writeExtendedLines(platform::TextWriter& list,
                               const hostfiles::ExtendedDescriptionRecord& lines) {
  std::size_t shown = 0;
  while (shown < lines.lineCount && lines.lines[shown].size() >= 2) {
    platform::TextWriter::Line more = list.beginLine();
    more.put(kIndent);
    putDescription(more, lines.lines[shown]);
    list.endLine(more);
    ++shown;
  }
  return shown;
}

// The lines /N, /U and /P ask for, in that order.
void writeInfoLines(platform::TextWriter& list, const run::RunSettings& settings,
                    const hostfiles::FileRecord& record) {
  if (settings.showDownloads) {
    writeInfoLine(list, "[INFO] - Times DownLoaded: ", std::to_string(record.Downloads));
  }
  if (settings.showUploader) writeInfoLine(list, "[INFO] - Uploaded by : ", record.Uploader);
  if (settings.showCost) {
    writeInfoLine(list, "[INFO] - Cost: ", std::to_string(record.Cost), " Credits.");
  }
}

// The entry of one record; downloads is its area's download directory.
void writeFileEntry(AreaContext& context, const DownloadDirectory& downloads,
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
  platform::TextWriter& list = context.list;
  platform::TextWriter::Line line = list.beginLine();
  line.put(record.FileName);
  line.put(' ');
  line.put(online ? SizeColumn(kilobytes).view() : std::string_view("OFFLINE "));
  line.put(record.DateText);
  line.put(marked ? "* " : "  ");
  putDescription(line, record.Description);
  list.endLine(line);

  hostfiles::ExtendedDescriptionRecord lines = extendedLinesOf(context.extended, record);
  std::size_t shown = writeExtendedLines(list, lines);
  context.events.file(ListedFile{record, online, kilobytes, marked,
                                 std::span<const CountedString<50>>(lines.lines.data(), shown),
                                 nameOnDisk});
  writeInfoLines(list, settings, record);
}

}  // namespace

void writeAreaHeading(AreaContext& context, const hostfiles::AreaEntry& area) {
  const run::SubheaderChars& box = context.settings.subheaderChars;
  platform::TextWriter& list = context.list;
  list.writeLine("");
  list.writeLine(boxLine(box.topLeft, box.top, box.topRight));
  Text flags = joinText({"Flags: ", area.NoRatio ? "[NR]" : "    ", " / ",
                         area.Requestable ? "[FQ]" : "    ", " ", charText(box.side)});
  list.writeLine(
      joinText({charText(box.side), "[", rightAlign(groupThousands(context.totals.areaNumber), 5),
                "] ", padText(area.AreaName, ' ', 35, Side::left), rightAlign(flags, 34)}));
  list.writeLine(boxLine(box.bottomLeft, box.bottom, box.bottomRight));
  list.writeLine("[ filename ] [size ] [ date ]  [ description...                               ]");
  list.writeLine(joinText({repeated(kBoxHorizontal, 12), " ", repeated(kBoxHorizontal, 7), " ",
                           repeated(kBoxHorizontal, 8), "  ", repeated(kBoxHorizontal, 48)}));
  context.events.areaBegins(area, context.totals.areaNumber);
}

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
    writeFileEntry(context, downloads, record);
  }
}

void writeTotals(AreaContext& context, std::int64_t files, std::int64_t kilobytes,
                 std::string_view label, bool grand) {
  if (grand) {
    context.events.grandTotals(files, context.totals.areaNumber, kilobytes);
  } else {
    context.events.areaEnds(files, kilobytes);
  }
  const run::SubheaderChars& box = context.settings.subheaderChars;
  Text text = grand ? joinText({label, " : ", groupThousands(files), " files in ",
                                groupThousands(context.totals.areaNumber), " file areas ",
                                "totaling ", megabyteText(kilobytes), " megs."})
                    : joinText({label, " : ", groupThousands(files), " files totaling ",
                                groupThousands(kilobytes), "k."});
  std::size_t filling = text.size() < 73 ? 74 - text.size() : 1;
  platform::TextWriter& list = context.list;
  list.writeLine(boxLine(box.topLeft, box.top, box.topRight));
  list.writeLine(
      joinText({charText(box.side), "   ", text, std::string(filling, ' '), charText(box.side)}));
  list.writeLine(boxLine(box.bottomLeft, box.bottom, box.bottomRight));
}

}  // namespace listing
