/*
 * Builds records in zero-filled byte vectors, puts fields at literal offsets, and writes the
 * results below a root directory. The record builders share the put helpers, so numbers go low
 * byte first and text goes as a length byte followed by its characters. writeSampleBoard joins the
 * pieces into one tree, where area lists, file records and extended descriptions refer to each
 * other by name and index.
 */
#include "tools/board_fixture.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fixture {
namespace {

// Low byte first: 1001 (0x03E9) becomes E9 03. at() throws std::out_of_range when a field would
// run past the end of its record.
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b.at(at) = static_cast<std::uint8_t>(v);
  b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// No terminator follows the text. Only the end of the record is checked, so the text must fit the
// gap before the next field: a description at 13 with the cost at 74 has room for 60 characters.
void putText(Bytes& b, std::size_t at, const std::string& text) {
  b.at(at) = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    b.at(at + 1 + i) = static_cast<std::uint8_t>(text[i]);
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

}  // namespace

// Splits at the first dot, which stays with the extension: NODEMON.ZIP gives "NODEMON .ZIP".
// Without a dot the whole name is padded, and a longer base is not cut.
std::string paddedName(const std::string& name) {
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  if (base.size() < 8) base.resize(8, ' ');
  return base + extension;
}

// Adds whole years, then whole months, then the days before this one. For 14 March 2025 that is
// 14610 + 59 + 13 = 14682. The leap day counts only once February has passed.
std::uint16_t dayOf(int year, int month, int day) {
  auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int days = 0;
  for (int y = 1985; y < year; ++y) days += leap(y) ? 366 : 365;
  for (int m = 1; m < month; ++m) days += kMonthDays[m - 1] + (m == 2 && leap(year) ? 1 : 0);
  return static_cast<std::uint16_t>(days + day - 1);
}

Bytes hostMainBytes(const HostMain& host) {
  Bytes b(9471, 0);
  putText(b, 0, host.dataPath);
  putText(b, 369, host.bbsName);
  putText(b, 410, host.bbsPhone);
  putText(b, 423, host.sysopName);
  // Each address takes 8 bytes, so slot 2 starts at 6464. Addresses after the twentieth are
  // dropped; unused slots stay zero.
  for (std::size_t k = 0; k < host.addresses.size() && k < 20; ++k) {
    std::size_t at = 6448 + 8 * k;
    put16(b, at, static_cast<std::uint16_t>(host.addresses[k].zone));
    put16(b, at + 2, static_cast<std::uint16_t>(host.addresses[k].net));
    put16(b, at + 4, static_cast<std::uint16_t>(host.addresses[k].node));
    put16(b, at + 6, static_cast<std::uint16_t>(host.addresses[k].point));
  }
  return b;
}

Bytes fileRecordBytes(const FileEntry& e) {
  Bytes b(146, 0);
  putText(b, 0, e.fileName);
  putText(b, 13, e.description);
  put16(b, 74, static_cast<std::uint16_t>(e.cost));
  put16(b, 76, e.downloads);
  // The size is split into a rest and a count of 128-byte blocks: 48211 gives 83 and 376. The
  // count has 16 bits, so sizes must stay below 8388608.
  b.at(78) = static_cast<std::uint8_t>(e.size % 128);
  put16(b, 79, static_cast<std::uint16_t>(e.size / 128));
  putText(b, 83, e.uploader);
  putText(b, 120, e.dateText);
  put16(b, 129, e.uploadDay);
  put32(b, 131, static_cast<std::uint32_t>(e.extendedIndex));
  return b;
}

Bytes fileRecordsBytes(const std::vector<FileEntry>& entries) {
  Bytes all;
  for (const FileEntry& e : entries) append(all, fileRecordBytes(e));
  return all;
}

// A line slot is a length byte and 50 characters, so nine lines make 459 bytes. Lines past
// lineCount are dropped.
Bytes extendedRecordBytes(const std::vector<std::string>& lines, int lineCount) {
  Bytes b(static_cast<std::size_t>(51 * lineCount), 0);
  for (std::size_t k = 0; k < lines.size() && k < static_cast<std::size_t>(lineCount); ++k) {
    putText(b, 51 * k, lines[k]);
  }
  return b;
}

Bytes areaEntryBytes(const Area& a) {
  Bytes b(98, 0);
  putText(b, 0, a.areaName);
  putText(b, 41, a.dirName);
  putText(b, 54, a.downloadPath);
  b.at(95) = a.noRatio;
  b.at(96) = a.requestable;
  b.at(97) = a.dirInDownloadPath;
  return b;
}

Bytes areaEntriesBytes(const std::vector<Area>& areas) {
  Bytes all;
  for (const Area& a : areas) append(all, areaEntryBytes(a));
  return all;
}

Bytes fileBaseBytes(const FileBase& base) {
  Bytes b(237, 0);
  putText(b, 0, base.areaName);
  putText(b, 41, base.dirName);
  putText(b, 54, base.downloadPath);
  b.at(163) = base.areaFlags;
  return b;
}

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a failed open, since the stream keeps its failed state through the write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeFile(const std::string& path, const Bytes& bytes) {
  writeFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeSampleBoard(const std::string& root) {
  const std::string c = root + "/c";
  writeFile(c + "/BBS/QUENDRAL.DAT",
            hostMainBytes({"C:\\BBS\\DATA\\",
                           "The |14Lighthouse|07 BBS",
                           "555-0142",
                           "Morgan Quill",
                           {{1, 234, 56, 0}, {0, 0, 0, 0}, {21, 4, 100, 7}, {44, 1001, 3, 0}}}));
  writeFile(c + "/BBS/VORN.CFG",
            crlfLines({"C:\\BBS", "ALLFILES.TXT", "", "C:\\BBS\\FOOTER.TXT", "C:\\BBS\\AREAS.DAT",
                       "zip -q -j", "ALLFILES.ZIP", "NEWFILES.DIR"}));
  writeFile(c + "/BBS/FOOTER.TXT",
            crlfLines({"", " Call The Lighthouse at 555-0142, 24 hours a day."}));

  // The same three areas follow in the same order in FBASES.DAT. GAMES has its last flag set, so
  // its GAMES.DIR goes into the download directory, while the other two lists go into BBS/DATA.
  writeFile(c + "/BBS/AREAS.DAT",
            areaEntriesBytes({{"Sysop Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0, 1, 0},
                              {"Games and Puzzles", "GAMES", "C:\\FILES\\GAMES\\", 1, 0, 1},
                              {"New Uploads", "NEWFILES", "C:\\FILES\\NEW\\", 0, 0, 0}}));
  writeFile(c + "/BBS/DATA/FBASES.DAT", [] {
    Bytes all;
    append(all, fileBaseBytes({"|11Sysop |15Utilities", "UTILS", "C:\\FILES\\UTILS\\", 0}));
    append(all, fileBaseBytes({"Games and Puzzles", "GAMES", "C:\\FILES\\GAMES\\", 5}));
    append(all, fileBaseBytes({"New Uploads", "NEWFILES", "C:\\FILES\\NEW\\", 0}));
    return all;
  }());

  // The position in this file is the index kept in the file records: MSGPACK.ZIP uses 0,
  // LABYRNTH.ZIP uses 1. OLDTOOL.ARJ names record 7 although only two are written.
  Bytes extended;
  append(extended, extendedRecordBytes({"Packs and unpacks the board's message bases,",
                                        "|09keeps a log^1 of every run."},
                                       9));
  append(extended, extendedRecordBytes({"Eighty levels, hint file included.", "", "not shown"}, 9));
  writeFile(c + "/BBS/DATA/EXTENDED.DAT", extended);

  writeFile(c + "/BBS/DATA/UTILS.DIR",
            fileRecordsBytes({{paddedName("MSGPACK.ZIP"), "|15Message base packer", 0, 12, 48211,
                               "Morgan Quill", "11/30/26", dayOf(2026, 11, 30), 0},
                              {paddedName("NODEMON.ZIP"), "Node monitor for four lines", 5, 3,
                               20480, "Ada Wren", "12/02/26", dayOf(2026, 12, 2), -1},
                              {paddedName("OLDTOOL.ARJ"), "Retired tool, kept for reference", 0, 40,
                               99000, "Morgan Quill", "03/14/25", dayOf(2025, 3, 14), 7}}));
  writeFile(c + "/FILES/GAMES/GAMES.DIR",
            fileRecordsBytes({{paddedName("LABYRNTH.ZIP"), "Labyrinth, a door game", 10, 77, 310000,
                               "Sam Tern", "10/05/26", dayOf(2026, 10, 5), 1}}));
  writeFile(c + "/BBS/DATA/NEWFILES.DIR", Bytes());

  // The files themselves, in lower case as a Linux upload directory has them.
  writeFile(c + "/FILES/UTILS/msgpack.zip", std::string(48211, 'm'));
  writeFile(c + "/FILES/UTILS/nodemon.zip", std::string(20480, 'n'));
  writeFile(c + "/FILES/GAMES/labyrnth.zip", std::string(310000, 'l'));
  std::filesystem::create_directories(c + "/FILES/NEW");
}

}  // namespace fixture
