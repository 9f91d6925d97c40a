// What the list holds, told part by part as the list is written, for the other forms of the
// same list (the web page): they show what the DOS list shows, from the same pass.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/counted_string.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/file_record.h"
#include "hostfiles/host_main_record.h"

namespace listing {

/// One file as the list shows it. The texts are the record's own, colour codes and all.
struct ListedFile {
  const hostfiles::FileRecord& record;
  bool online = false;
  std::uint16_t kilobytes = 0;  // when online
  bool markedNew = false;       // the "*" after the date
  /// The extended description's lines the list shows below the entry.
  std::span<const CountedString<50>> extendedLines;
  /// When online, its name as the download directory holds it (ListEvents::downloadsAt).
  std::string_view nameOnDisk = {};
};

class ListEvents {
 public:
  virtual ~ListEvents() = default;
  /// The list begins with the default header box of the board's record...
  virtual void defaultHeader(const hostfiles::HostMainRecord&) {}
  /// ...or with the header file, line by line.
  virtual void headerLine(std::string_view) {}
  /// The board's record, whichever header the list has.
  virtual void board(const hostfiles::HostMainRecord&) {}
  /// The header is over; the areas follow.
  virtual void headerEnds() {}
  virtual void areaBegins(const hostfiles::AreaEntry&, std::int32_t) {}
  /// Where the area's files lie, before its first: the drive letter (0 for none) and the
  /// path below the directory it maps to, each part as it stands on the disk.
  virtual void downloadsAt(char, std::string_view) {}
  virtual void file(const ListedFile&) {}
  /// The area's .DIR holds no record at all.
  virtual void areaEmpty() {}
  virtual void areaEnds(std::int64_t, std::int64_t) {}
  /// Files, areas and kilobytes of the whole list.
  virtual void grandTotals(std::int64_t, std::int32_t, std::int64_t) {}
  virtual void footerLine(std::string_view) {}
};

/// Whatever else tells: nothing is listening.
class NoListEvents : public ListEvents {};

/// Every part told to each listener in turn, on the thread that tells it: the list's pass
/// tells the list and the queue of the forms written beside it.
class EveryListener : public ListEvents {
 public:
  void add(ListEvents& listener) { listeners_.push_back(&listener); }

  void defaultHeader(const hostfiles::HostMainRecord& host) override {
    for (ListEvents* l : listeners_) l->defaultHeader(host);
  }
  void headerLine(std::string_view line) override {
    for (ListEvents* l : listeners_) l->headerLine(line);
  }
  void board(const hostfiles::HostMainRecord& host) override {
    for (ListEvents* l : listeners_) l->board(host);
  }
  void headerEnds() override {
    for (ListEvents* l : listeners_) l->headerEnds();
  }
  void areaBegins(const hostfiles::AreaEntry& area, std::int32_t number) override {
    for (ListEvents* l : listeners_) l->areaBegins(area, number);
  }
  void downloadsAt(char drive, std::string_view path) override {
    for (ListEvents* l : listeners_) l->downloadsAt(drive, path);
  }
  void file(const ListedFile& file) override {
    for (ListEvents* l : listeners_) l->file(file);
  }
  void areaEmpty() override {
    for (ListEvents* l : listeners_) l->areaEmpty();
  }
  void areaEnds(std::int64_t files, std::int64_t kilobytes) override {
    for (ListEvents* l : listeners_) l->areaEnds(files, kilobytes);
  }
  void grandTotals(std::int64_t files, std::int32_t areas, std::int64_t kilobytes) override {
    for (ListEvents* l : listeners_) l->grandTotals(files, areas, kilobytes);
  }
  void footerLine(std::string_view line) override {
    for (ListEvents* l : listeners_) l->footerLine(line);
  }

 private:
  std::vector<ListEvents*> listeners_;
};

}  // namespace listing
