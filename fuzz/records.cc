// The decoders of the board's records, fed any bytes: the first byte picks the record.
#include <cstdint>
#include <cstring>
#include <vector>

#include "hostfiles/area_entry.h"
#include "hostfiles/file_base_record.h"
#include "hostfiles/file_record.h"
#include "hostfiles/host_main_record.h"

namespace {

// Makes a record of exactly Size bytes from input of whatever length: a short input is followed by
// zeros, a long one is cut. With 10 bytes for a 98-byte record, 88 zeros follow, so the fixed-size
// spans built on the result cover real memory.
template <std::size_t Size>
std::vector<std::uint8_t> record(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(Size, 0);
  std::memcpy(bytes.data(), data, size < Size ? size : Size);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The remainder picks the decoder, so a first byte of 7 gives 3, the default case. That byte is
  // then stepped over and is no part of the record.
  std::uint8_t which = data[0] % 4;
  ++data;
  --size;
  switch (which) {
    case 0: {
      auto bytes = record<hostfiles::kHostMainRecordSize>(data, size);
      hostfiles::decodeHostMainRecord(std::span<const std::uint8_t, hostfiles::kHostMainRecordSize>(
          bytes.data(), bytes.size()));
      break;
    }
    case 1: {
      // A record decoded and encoded again decodes to the same fields.
      auto bytes = record<hostfiles::kFileRecordSize>(data, size);
      std::span<const std::uint8_t, hostfiles::kFileRecordSize> in(bytes.data(), bytes.size());
      hostfiles::FileRecord first = hostfiles::decodeFileRecord(in);
      // The encoder leaves the bytes between the fields alone, so here they stay zero whatever the
      // input held. That is why decoded fields are compared below and not the raw bytes.
      std::vector<std::uint8_t> again(hostfiles::kFileRecordSize, 0);
      hostfiles::encodeFileRecord(
          first, std::span<std::uint8_t, hostfiles::kFileRecordSize>(again.data(), again.size()));
      hostfiles::FileRecord second = hostfiles::decodeFileRecord(
          std::span<const std::uint8_t, hostfiles::kFileRecordSize>(again.data(), again.size()));
      // A length byte above the capacity is already cut by the first decoding, so the second must
      // find the same text.
      if (!(first.FileName == second.FileName) || !(first.Description == second.Description) ||
          first.BlockCount != second.BlockCount || first.ExtendedIndex != second.ExtendedIndex) {
        __builtin_trap();
      }
      break;
    }
    // Encoded again but not compared: a boolean byte of 7 comes back as 1, so the bytes may
    // rightly differ from the input.
    case 2: {
      auto bytes = record<hostfiles::kAreaEntrySize>(data, size);
      hostfiles::AreaEntry entry = hostfiles::decodeAreaEntry(
          std::span<const std::uint8_t, hostfiles::kAreaEntrySize>(bytes.data(), bytes.size()));
      std::vector<std::uint8_t> again(hostfiles::kAreaEntrySize, 0);
      hostfiles::encodeAreaEntry(
          entry, std::span<std::uint8_t, hostfiles::kAreaEntrySize>(again.data(), again.size()));
      break;
    }
    // Remainder 3. Both flag tests get whatever byte the record holds at the flags' offset.
    default: {
      auto bytes = record<hostfiles::kFileBaseRecordSize>(data, size);
      hostfiles::FileBaseRecord base = hostfiles::decodeFileBaseRecord(
          std::span<const std::uint8_t, hostfiles::kFileBaseRecordSize>(bytes.data(),
                                                                        bytes.size()));
      hostfiles::isNoRatio(base.AreaFlags);
      hostfiles::isDirInDownloadPath(base.AreaFlags);
    }
  }
  return 0;
}
