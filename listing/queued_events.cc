#include "listing/queued_events.h"

#include <utility>

namespace listing {

namespace {
constexpr std::size_t kFilesABatch = 512;
}  // namespace

// The parts in their order; each refers to its data by its index among the parts of its
// kind, so that a file's copy holds no pointer into the list's buffers.
struct QueuedListEvents::Batch {
  enum class Kind : std::uint8_t {
    defaultHeader,
    headerLine,
    board,
    areaBegins,
    file,
    areaEnds,
    grandTotals,
    footerLine
  };
  struct Part {
    Kind kind;
    std::size_t index = 0;  // among the files, texts, hosts or areas
    std::int64_t first = 0, second = 0;
    std::int32_t number = 0;
  };
  struct File {
    hostfiles::FileRecord record;
    bool online;
    std::uint16_t kilobytes;
    bool markedNew;
    std::size_t firstLine, lines;  // among extendedLines
  };
  std::vector<Part> parts;
  std::vector<File> files;
  std::vector<CountedString<50>> extendedLines;
  std::vector<std::string> texts;
  std::vector<hostfiles::HostMainRecord> hosts;
  std::vector<hostfiles::AreaEntry> areas;

  void tell(ListEvents& target) const {
    for (const Part& part : parts) {
      switch (part.kind) {
        case Kind::defaultHeader:
          target.defaultHeader(hosts[part.index]);
          break;
        case Kind::headerLine:
          target.headerLine(texts[part.index]);
          break;
        case Kind::board:
          target.board(hosts[part.index]);
          break;
        case Kind::areaBegins:
          target.areaBegins(areas[part.index], part.number);
          break;
        case Kind::file: {
          const File& f = files[part.index];
          target.file({f.record, f.online, f.kilobytes, f.markedNew,
                       std::span(extendedLines).subspan(f.firstLine, f.lines)});
          break;
        }
        case Kind::areaEnds:
          target.areaEnds(part.first, part.second);
          break;
        case Kind::grandTotals:
          target.grandTotals(part.first, part.number, part.second);
          break;
        case Kind::footerLine:
          target.footerLine(texts[part.index]);
          break;
      }
    }
  }
};

QueuedListEvents::QueuedListEvents() = default;
QueuedListEvents::~QueuedListEvents() = default;

void QueuedListEvents::add(platform::WorkerThread& worker, ListEvents& target) {
  listeners_.push_back({&worker, &target});
}

QueuedListEvents::Batch& QueuedListEvents::batch() {
  if (!batch_) {
    batch_ = std::make_unique<Batch>();
    batch_->files.reserve(kFilesABatch);
  }
  return *batch_;
}

void QueuedListEvents::flush() {
  if (!batch_) return;
  // std::function wants a copyable job: the batch goes over shared, one for every form.
  std::shared_ptr<const Batch> ready(std::move(batch_));
  for (const Listener& listener : listeners_) {
    listener.worker->post([ready, target = listener.target] { ready->tell(*target); });
  }
}

void QueuedListEvents::defaultHeader(const hostfiles::HostMainRecord& host) {
  Batch& b = batch();
  b.parts.push_back({Batch::Kind::defaultHeader, b.hosts.size()});
  b.hosts.push_back(host);
}

void QueuedListEvents::headerLine(std::string_view line) {
  Batch& b = batch();
  b.parts.push_back({Batch::Kind::headerLine, b.texts.size()});
  b.texts.emplace_back(line);
}

void QueuedListEvents::board(const hostfiles::HostMainRecord& host) {
  Batch& b = batch();
  b.parts.push_back({Batch::Kind::board, b.hosts.size()});
  b.hosts.push_back(host);
}

void QueuedListEvents::areaBegins(const hostfiles::AreaEntry& area, std::int32_t number) {
  Batch& b = batch();
  b.parts.push_back({Batch::Kind::areaBegins, b.areas.size(), 0, 0, number});
  b.areas.push_back(area);
}

void QueuedListEvents::file(const ListedFile& file) {
  Batch& b = batch();
  b.parts.push_back({Batch::Kind::file, b.files.size()});
  b.files.push_back({file.record, file.online, file.kilobytes, file.markedNew,
                     b.extendedLines.size(), file.extendedLines.size()});
  b.extendedLines.insert(b.extendedLines.end(), file.extendedLines.begin(),
                         file.extendedLines.end());
  if (b.files.size() >= kFilesABatch) flush();
}

void QueuedListEvents::areaEnds(std::int64_t files, std::int64_t kilobytes) {
  batch().parts.push_back({Batch::Kind::areaEnds, 0, files, kilobytes});
}

void QueuedListEvents::grandTotals(std::int64_t files, std::int32_t areas, std::int64_t kilobytes) {
  batch().parts.push_back({Batch::Kind::grandTotals, 0, files, kilobytes, areas});
}

void QueuedListEvents::footerLine(std::string_view line) {
  Batch& b = batch();
  b.parts.push_back({Batch::Kind::footerLine, b.texts.size()});
  b.texts.emplace_back(line);
}

}  // namespace listing
