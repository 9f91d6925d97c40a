#include "listing/queued_events.h"

#include <array>
#include <cstring>
#include <utility>

namespace listing {

namespace {

constexpr std::size_t kFilesABatch = 512;
// What a batch's files take packed, most of the time; the buffer grows where they take more.
constexpr std::size_t kFileBytesABatch = kFilesABatch * 256;

// A text is put as its length and then its whole capacity, which the compiler copies in a
// few moves; the next value goes over what lies past the text's end.
template <std::size_t N>
constexpr std::size_t putSize(const CountedString<N>&) {
  return 1 + N;
}
template <typename T>
constexpr std::size_t putSize(const T&) {
  return sizeof(T);
}

template <typename T>
void put(char*& at, T value) {
  std::memcpy(at, &value, sizeof value);
  at += sizeof value;
}
// A text of up to 255 bytes, put as its length and its bytes.
void put(char*& at, std::string_view text) {
  text = text.substr(0, 255);
  *at = static_cast<char>(text.size());
  // An empty view may have no bytes at all behind it.
  if (!text.empty()) std::memcpy(at + 1, text.data(), text.size());
  at += 1 + text.size();
}
template <std::size_t N>
void put(char*& at, const CountedString<N>& text) {
  *at = static_cast<char>(text.size());
  std::memcpy(at + 1, text.view().data(), N);
  at += 1 + text.size();
}

// Each field of a file's record, in the order they are packed: the packing, the unpacking and
// the longest a packed file can be all go by it.
template <typename Record, typename Visit>
constexpr void eachField(Record& record, Visit&& visit) {
  visit(record.FileName);
  visit(record.Description);
  visit(record.Cost);
  visit(record.Downloads);
  visit(record.LastBlockBytes);
  visit(record.BlockCount);
  visit(record.Uploader);
  visit(record.DateText);
  visit(record.UploadDay);
  visit(record.ExtendedIndex);
}

}  // namespace

// One file at its longest, as Batch::pack() puts it: every text full, every extended line.
constexpr std::size_t kLongestFile = [] {
  std::size_t longest = putSize(true) + putSize(std::uint16_t{}) + putSize(true);
  hostfiles::FileRecord record;
  eachField(record, [&](const auto& field) { longest += putSize(field); });
  return longest + putSize(std::uint8_t{}) +
         hostfiles::kMaxExtendedLines * putSize(CountedString<50>()) +
         putSize(CountedString<255>());  // the name on the disk
}();

// A batch's files, packed: each text only as long as it is.
class QueuedListEvents::PackedFiles {
 public:
  PackedFiles() : bytes_(new char[kFileBytesABatch]), room_(kFileBytesABatch) {}

  void append(const char* from, std::size_t count) {
    makeRoom(count);
    std::memcpy(bytes_.get() + size_, from, count);
    size_ += count;
  }
  /// Where a file is packed in place, with room for one at its longest...
  char* end() {
    makeRoom(kLongestFile);
    return bytes_.get() + size_;
  }
  /// ...and the batch's up to there.
  void grownTo(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }

  class Reader {
   public:
    explicit Reader(const PackedFiles& files) : at_(files.bytes_.get()) {}
    template <typename T>
    void take(T& value) {
      std::memcpy(&value, at_, sizeof value);
      at_ += sizeof value;
    }
    template <std::size_t N>
    void take(CountedString<N>& text) {
      auto size = static_cast<unsigned char>(*at_++);
      text.assign(std::string_view(at_, size));
      at_ += size;
    }

   private:
    const char* at_;
  };

 private:
  void makeRoom(std::size_t count) {
    if (room_ - size_ >= count) return;
    std::size_t room = 2 * room_ + count;
    std::unique_ptr<char[]> bytes(new char[room]);
    std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    room_ = room;
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t room_;
  std::size_t size_ = 0;
};

// Where the list's thread packs each file before it goes on to the batch: it stays in that
// thread's cache, and goes on a few kilobytes at a time. Packed straight into the batch, each
// file's first stores met lines that the form's thread had last held, from an earlier batch
// the allocator gave back, which cost more than the copy: the benchmark's figure of this
// against its plain form (VORN_PLAIN_STAGE, packing in place) is in bench/README.md.
struct QueuedListEvents::Stage {
  // What the list's thread packs in its own cache before it goes on.
  static constexpr std::size_t kStaged = 4096;

  std::array<char, kStaged + kLongestFile> bytes;
  std::size_t used = 0;

  /// Room for one more file at its longest.
  char* room(PackedFiles& to) {
#if defined(VORN_PLAIN_STAGE)
    return to.end();
#else
    if (used >= kStaged) {
      to.append(bytes.data(), used);
      used = 0;
    }
    return bytes.data() + used;
#endif
  }
  void done(PackedFiles& to, const char* end) {
#if defined(VORN_PLAIN_STAGE)
    to.grownTo(end);
#else
    (void)to;
    used = static_cast<std::size_t>(end - bytes.data());
#endif
  }
  void closeInto(PackedFiles& to) {
    to.append(bytes.data(), used);
    used = 0;
  }
};

// The parts in their order; each refers to its data by its index among the parts of its
// kind, so that a batch holds no pointer into the list's buffers. Files told one after
// another are one part.
struct QueuedListEvents::Batch {
  enum class Kind : std::uint8_t {
    defaultHeader,
    headerLine,
    board,
    headerEnds,
    areaBegins,
    downloadsAt,
    files,
    areaEmpty,
    areaEnds,
    grandTotals,
    footerLine
  };
  struct Part {
    Kind kind;
    std::size_t index = 0;  // among the texts, hosts or areas; for files, how many
    std::int64_t first = 0, second = 0;
    std::int32_t number = 0;
  };
  std::vector<Part> parts;
  std::size_t files = 0;
  PackedFiles packed;
  std::vector<std::string> texts;
  std::vector<hostfiles::HostMainRecord> hosts;
  std::vector<hostfiles::AreaEntry> areas;

  void pack(Stage& stage, const ListedFile& file) {
    char* at = stage.room(packed);
    const hostfiles::FileRecord& record = file.record;
    put(at, file.online);
    put(at, file.kilobytes);
    put(at, file.markedNew);
    eachField(record, [&](const auto& field) { put(at, field); });
    put(at, static_cast<std::uint8_t>(file.extendedLines.size()));
    for (const CountedString<50>& line : file.extendedLines) put(at, line);
    put(at, file.nameOnDisk);
    stage.done(packed, at);
  }

  // The next count files of the packed ones, each told as the list told it.
  static void tellFiles(PackedFiles::Reader& in, std::size_t count, ListEvents& target) {
    hostfiles::FileRecord record;
    std::array<CountedString<50>, hostfiles::kMaxExtendedLines> lines;
    CountedString<255> nameOnDisk;
    for (std::size_t i = 0; i < count; ++i) {
      ListedFile file{record, false, 0, false, {}};
      in.take(file.online);
      in.take(file.kilobytes);
      in.take(file.markedNew);
      eachField(record, [&](auto& field) { in.take(field); });
      std::uint8_t extended = 0;
      in.take(extended);
      for (std::uint8_t l = 0; l < extended; ++l) in.take(lines[l]);
      file.extendedLines = std::span(lines).first(extended);
      in.take(nameOnDisk);
      file.nameOnDisk = nameOnDisk.view();
      target.file(file);
    }
  }

  void tell(ListEvents& target) const {
    PackedFiles::Reader in(packed);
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
        case Kind::headerEnds:
          target.headerEnds();
          break;
        case Kind::areaBegins:
          target.areaBegins(areas[part.index], part.number);
          break;
        case Kind::downloadsAt:
          target.downloadsAt(static_cast<char>(part.number), texts[part.index]);
          break;
        case Kind::files:
          tellFiles(in, part.index, target);
          break;
        case Kind::areaEmpty:
          target.areaEmpty();
          break;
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

QueuedListEvents::QueuedListEvents() : stage_(std::make_unique<Stage>()) {}
QueuedListEvents::~QueuedListEvents() = default;

void QueuedListEvents::add(platform::WorkerThread& worker, ListEvents& target) {
  listeners_.push_back({&worker, &target});
}

QueuedListEvents::Batch& QueuedListEvents::batch() {
  if (!batch_) {
    batch_ = std::make_unique<Batch>();
  }
  return *batch_;
}

void QueuedListEvents::flush() {
  if (!batch_) return;
  stage_->closeInto(batch_->packed);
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

void QueuedListEvents::headerEnds() { batch().parts.push_back({Batch::Kind::headerEnds}); }

void QueuedListEvents::areaBegins(const hostfiles::AreaEntry& area, std::int32_t number) {
  Batch& b = batch();
  b.parts.push_back({Batch::Kind::areaBegins, b.areas.size(), 0, 0, number});
  b.areas.push_back(area);
}

void QueuedListEvents::downloadsAt(char drive, std::string_view path) {
  Batch& b = batch();
  b.parts.push_back({Batch::Kind::downloadsAt, b.texts.size(), 0, 0, drive});
  b.texts.emplace_back(path);
}

void QueuedListEvents::file(const ListedFile& file) {
  Batch& b = batch();
  if (b.parts.empty() || b.parts.back().kind != Batch::Kind::files) {
    b.parts.push_back({Batch::Kind::files, 0});
  }
  ++b.parts.back().index;
  b.pack(*stage_, file);
  if (++b.files >= kFilesABatch) flush();
}

void QueuedListEvents::areaEmpty() { batch().parts.push_back({Batch::Kind::areaEmpty}); }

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
