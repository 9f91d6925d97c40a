// What the list holds, told part by part as the list is written, for the other forms of the
// same list (the web page): they show what the DOS list shows, from the same pass.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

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
  virtual void areaBegins(const hostfiles::AreaEntry&, std::int32_t) {}
  /// Where the area's files lie, before its first: the drive letter (0 for none) and the
  /// path below the directory it maps to, each part as it stands on the disk.
  virtual void downloadsAt(char, std::string_view) {}
  virtual void file(const ListedFile&) {}
  virtual void areaEnds(std::int64_t, std::int64_t) {}
  /// Files, areas and kilobytes of the whole list.
  virtual void grandTotals(std::int64_t, std::int32_t, std::int64_t) {}
  virtual void footerLine(std::string_view) {}
};

/// Whatever else tells: nothing is listening.
class NoListEvents : public ListEvents {};

}  // namespace listing
