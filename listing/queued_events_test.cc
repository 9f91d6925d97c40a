/*
 * Checks that events sent through the queue to two worker threads arrive just as they do when told
 * directly. tellAList() tells one fixed list to whatever ListEvents it is given, and Recorder
 * turns each event it hears into a line of text. The test runs the list once straight into a
 * Recorder and once through QueuedListEvents with a Recorder for each worker, then compares the
 * lines. The queue has to be flushed and both workers finished before their recorders are read.
 */
#include "listing/queued_events.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/worker_thread.h"

namespace listing {
namespace {

// Each part as one line of text, with everything it carries.
class Recorder : public ListEvents {
 public:
  // The lines own their text, because the views an event carries may point into storage that is
  // reused for the next one.
  std::vector<std::string> parts;

  void defaultHeader(const hostfiles::HostMainRecord& host) override {
    parts.push_back("default header " + std::string(host.BbsName.view()));
  }
  void headerLine(std::string_view line) override {
    parts.push_back("header " + std::string(line));
  }
  void board(const hostfiles::HostMainRecord& host) override {
    parts.push_back("board " + std::string(host.BbsName.view()));
  }
  void areaBegins(const hostfiles::AreaEntry& area, std::int32_t number) override {
    parts.push_back("area " + std::to_string(number) + " " + std::string(area.AreaName.view()) +
                    " " + std::string(area.DirName.view()));
  }
  // The record's fields come in the order they are packed, so a slip in packing shows from the
  // first wrong field on. The two flags are written as adjacent digits: file 21 is offline and
  // marked new, and its line has "01 21" before the extended lines.
  void file(const ListedFile& file) override {
    const hostfiles::FileRecord& r = file.record;
    std::string part = "file " + std::string(r.FileName.view()) + " " +
                       std::string(r.Description.view()) + " " + std::to_string(r.Cost) + " " +
                       std::to_string(r.Downloads) + " " + std::to_string(r.LastBlockBytes) + " " +
                       std::to_string(r.BlockCount) + " " + std::string(r.Uploader.view()) + " " +
                       std::string(r.DateText.view()) + " " + std::to_string(r.UploadDay) + " " +
                       std::to_string(r.ExtendedIndex) + " " + std::to_string(file.online) +
                       std::to_string(file.markedNew) + " " + std::to_string(file.kilobytes);
    for (const CountedString<50>& line : file.extendedLines) part += " | " + std::string(line);
    part += " on the disk " + std::string(file.nameOnDisk);
    parts.push_back(part);
  }
  void downloadsAt(char drive, std::string_view path) override {
    parts.push_back("downloads " + std::string(1, drive) + " " + std::string(path));
  }
  void areaEnds(std::int64_t files, std::int64_t kilobytes) override {
    parts.push_back("area ends " + std::to_string(files) + " " + std::to_string(kilobytes));
  }
  void grandTotals(std::int64_t files, std::int32_t areas, std::int64_t kilobytes) override {
    parts.push_back("totals " + std::to_string(files) + " " + std::to_string(areas) + " " +
                    std::to_string(kilobytes));
  }
  void footerLine(std::string_view line) override {
    parts.push_back("footer " + std::string(line));
  }
};

// A list's parts, told from records that the teller reuses for the next part as a list's
// reader does: each worker's listener hears what a listener told directly hears, in order,
// across batches. Every seventh file has each text full and all nine extended lines, and
// so is as long as a file can be.
void tellAList(ListEvents& events) {
  hostfiles::HostMainRecord host;
  host.BbsName = "The Board";
  events.defaultHeader(host);
  events.headerLine("first header line");
  // An empty line has to arrive as a part of its own.
  events.headerLine("");
  events.board(host);
  hostfiles::AreaEntry area;
  hostfiles::FileRecord record;
  std::array<CountedString<50>, hostfiles::kMaxExtendedLines> lines;
  for (std::int32_t number = 1; number <= 2; ++number) {
    area.AreaName = "Area " + std::to_string(number);
    area.DirName = "AREA" + std::to_string(number);
    events.areaBegins(area, number);
    events.downloadsAt(number == 1 ? 'C' : 'D', number == 1 ? "FILES/Area One" : "");
    // With 512 files to a batch, the first area fills two batches and leaves 276 files, which
    // share the third with the second area's 3. A run of files is thus split twice, and one batch
    // holds two runs with other parts between them.
    int files = number == 1 ? 1300 : 3;
    for (int i = 0; i < files; ++i) {
      bool longest = i % 7 == 3;
      std::string n = std::to_string(i);
      record.FileName = longest ? "LONGEST" + n + ".ZIPPED" : "F" + n + ".ZIP";
      record.Description = "File " + n + " of area " + std::to_string(number) +
                           (longest ? std::string(60, '\xB0') : "");
      // The numbers run through negative costs and downloads from the top of the 16-bit range
      // down, so a lost sign or a narrowed field would show.
      record.Cost = static_cast<std::int16_t>(-i);
      record.Downloads = static_cast<std::uint16_t>(65535 - i);
      record.LastBlockBytes = static_cast<std::uint8_t>(i % 128);
      record.BlockCount = static_cast<std::uint16_t>(i * 3);
      record.Uploader = longest ? std::string(36, 'U') : "Uploader " + n;
      record.DateText = longest ? "03/07/97" : "1/2/97";
      record.UploadDay = static_cast<std::uint16_t>(4000 + i);
      record.ExtendedIndex = i % 5 == 0 ? -1 : i;
      std::size_t extended = longest ? lines.size() : static_cast<std::size_t>(i % 5);
      // Ordinary files have none to three extended lines: file 8 has three, file 9 none. The
      // varying count moves the place where the next file starts in the packed bytes.
      if (extended == 4) extended = 0;
      for (std::size_t l = 0; l < extended; ++l) {
        // A letter for each line, from 'a' on, tells the full lines apart, so that a swap would be
        // noticed.
        lines[l] = longest ? std::string(50, static_cast<char>('a' + l))
                           : "line " + std::to_string(l) + " of " + n;
      }
      // As the disk has it: letters of the other case, or a name as long as a download path
      // that runs into it makes.
      std::string onDisk = longest ? std::string(52, 'n') : "f" + n + ".zip";
      // The name and the extended lines are lent for this call only: onDisk ends with the
      // iteration and lines is filled again in the next. Every third file is offline and has a
      // view with no bytes behind it, the case in which packing copies nothing.
      events.file({record, i % 3 != 0, static_cast<std::uint16_t>(i), i % 7 == 0,
                   std::span<const CountedString<50>>(lines.data(), extended),
                   i % 3 != 0 ? std::string_view(onDisk) : std::string_view()});
    }
    events.areaEnds(files, 10 * files);
  }
  // The sums of what the two areas told: 1300 + 3 files and 13000 + 30 kilobytes.
  events.grandTotals(1303, 2, 13030);
  events.footerLine("the footer");
}

TEST(QueuedListEvents, EachWorkersListenerHearsTheListAsTold) {
  Recorder direct;
  tellAList(direct);
  // Declared outside the block so that they outlive the workers that write to them; each is filled
  // by one worker and needs no lock.
  Recorder page, site;
  {
    platform::WorkerThread pageWorker(1), siteWorker(2);
    QueuedListEvents events;
    events.add(pageWorker, page);
    events.add(siteWorker, site);
    tellAList(events);
    // The third batch, with 279 files, the totals and the footer, is short of 512 and is handed
    // over only by this call, which therefore comes before finish().
    events.flush();
    pageWorker.finish();
    siteWorker.finish();
  }
  // Differing counts stop the test here, before the long lists are compared.
  ASSERT_EQ(page.parts.size(), direct.parts.size());
  EXPECT_EQ(page.parts, direct.parts);
  EXPECT_EQ(site.parts, direct.parts);
}

}  // namespace
}  // namespace listing
