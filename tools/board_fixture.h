// Writes a board's host files for tests and for the sample board. It lays every field at its
// offset byte by byte on its own, so that the program's decoders are checked against an
// independent writer rather than against themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

struct Address {
  std::int16_t zone, net, node, point;
};

struct HostMain {
  std::string dataPath;
  std::string bbsName;
  std::string bbsPhone;
  std::string sysopName;
  std::vector<Address> addresses;  // entries 0, 1, ... of the table; zone 0 is empty
};

struct FileEntry {
  std::string fileName;  // as stored: use paddedName() for the host's form
  std::string description;
  std::int16_t cost = 0;
  std::uint16_t downloads = 0;
  std::uint32_t size = 0;  // bytes; stored as blocks of 128 and the rest
  std::string uploader;
  std::string dateText;
  std::uint16_t uploadDay = 0;
  std::int32_t extendedIndex = -1;
};

struct Area {
  std::string areaName;
  std::string dirName;
  std::string downloadPath;
  std::uint8_t noRatio = 0;
  std::uint8_t requestable = 0;
  std::uint8_t dirInDownloadPath = 0;
};

struct FileBase {
  std::string areaName;
  std::string dirName;
  std::string downloadPath;
  std::uint8_t areaFlags = 0;
};

/// NAME.EXT as the host keeps it: NAME filled with spaces to 8, then .EXT.
std::string paddedName(const std::string& name);
/// Days since 1 January 1985.
std::uint16_t dayOf(int year, int month, int day);

Bytes hostMainBytes(const HostMain& host);
Bytes fileRecordBytes(const FileEntry& entry);
Bytes fileRecordsBytes(const std::vector<FileEntry>& entries);
/// One extended record of lineCount lines (9 or 4); missing lines are empty.
Bytes extendedRecordBytes(const std::vector<std::string>& lines, int lineCount);
Bytes areaEntryBytes(const Area& area);
Bytes areaEntriesBytes(const std::vector<Area>& areas);
Bytes fileBaseBytes(const FileBase& base);

/// Text lines joined with CR LF after each.
std::string crlfLines(const std::vector<std::string>& lines);

/// Writes the bytes to a Linux path, making its directories; throws on failure.
void writeFile(const std::string& path, const std::string& bytes);
void writeFile(const std::string& path, const Bytes& bytes);
std::string readFile(const std::string& path);

/// Writes the sample board below root (root/c is drive C:).
void writeSampleBoard(const std::string& root);

}  // namespace fixture
