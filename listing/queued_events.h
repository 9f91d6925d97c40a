// The list's parts told to the forms of the list that worker threads write: each part is
// copied once as it is told, since what it refers to is the list's own and changes with the
// next record, and handed over some hundreds at a time to every form, so that the queue costs
// little against the formatting it moves off the list's thread. The files go packed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "listing/list_events.h"
#include "platform/worker_thread.h"

namespace listing {

class QueuedListEvents : public ListEvents {
 public:
  QueuedListEvents();
  ~QueuedListEvents() override;
  /// From now on the worker tells target every part, in the order they were told here.
  void add(platform::WorkerThread& worker, ListEvents& target);
  bool empty() const { return listeners_.empty(); }
  /// What was told and not yet handed over, handed over.
  void flush();

  void defaultHeader(const hostfiles::HostMainRecord& host) override;
  void headerLine(std::string_view line) override;
  void board(const hostfiles::HostMainRecord& host) override;
  void headerEnds() override;
  void areaBegins(const hostfiles::AreaEntry& area, std::int32_t number) override;
  void downloadsAt(char drive, std::string_view path) override;
  void file(const ListedFile& file) override;
  void areaEmpty() override;
  void areaEnds(std::int64_t files, std::int64_t kilobytes) override;
  void grandTotals(std::int64_t files, std::int32_t areas, std::int64_t kilobytes) override;
  void footerLine(std::string_view line) override;

 private:
  class PackedFiles;
  struct Stage;
  struct Batch;
  Batch& batch();

  struct Listener {
    platform::WorkerThread* worker;
    ListEvents* target;
  };
  std::vector<Listener> listeners_;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<Batch> batch_;
};

}  // namespace listing
