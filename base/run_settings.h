// What one run decides before it writes, and the counters of the list it writes.
#pragma once

#include <cstdint>
#include <string>

#include "base/counted_string.h"

namespace run {

/// The seven characters that frame area headings and totals.
struct SubheaderChars {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, top, bottom, side;
};

constexpr SubheaderChars kDefaultSubheader{218, 191, 192, 217, 196, 196, 179};  // ┌┐└┘──│
constexpr SubheaderChars kSubheaderSet1{201, 187, 200, 188, 205, 205, 186};  // ╔╗╚╝══║
constexpr SubheaderChars kSubheaderSet2{218, 191, 192, 217, 205, 205, 186};  // ┌┐└┘══║
constexpr SubheaderChars kSubheaderSet3{220, 220, 223, 223, 220, 223, 219};  // ▄▄▀▀▄▀█

struct RunSettings {
  // The nine-line EXTENDED.DAT form when true, the four-line one when false: the run sets
  // it true unless /5 is given.
  bool tenLineDescriptions = false;
  bool showUploader = false;      // /U
  bool showCost = false;          // /P
  bool showDownloads = false;     // /N
  bool markNewFiles = false;      // /*x or /*!x
  bool listOnlyNewFiles = false;  // /*!x
  std::uint16_t newFileDays = 0;
  std::int32_t newFileThreshold = 0;  // today's day number less newFileDays; may be below 0
  SubheaderChars subheaderChars = kDefaultSubheader;
  Text configFileName;
  Text hostPath;                      // configuration line 1
  Text listFileName;                  // 2; empty: the list goes to standard output
  Text headerFileName;                // 3
  Text footerFileName;                // 4
  Text areasFileName;                 // 5
  CountedString<50> archiverCommand;  // 6; empty: no archiving
  CountedString<50> archiveName;      // 7
  CountedString<13> updateDirName;    // 8
  bool compressList = false;
  bool updateDir = false;
  // The other forms of the list (--utf8=FILE, --html=FILE); empty: not written.
  std::string utf8CopyName;
  std::string webPageName;
  std::string webSiteName;  // --web=DIR
  std::string downloadUrl;  // --download-url=TEMPLATE; empty: file names link nowhere
  std::string siteUrl;      // --site-url=URL, without a final "/": the site's public address
};

struct RunTotals {
  std::int32_t areaNumber = 0;  // AreaEntry records read so far
  // A board's totals pass 2^31 kilobytes long before its files run out: 64 bits.
  std::int64_t areaFiles = 0;
  std::int64_t areaKilobytes = 0;
  std::int64_t totalFiles = 0;
  std::int64_t totalKilobytes = 0;
  std::int64_t offlineFiles = 0;  // listed, but not in their download directory
};

/// "7.0" and code page 437 character 226.
constexpr const char* kVersionText = "7.0\xE2";

}  // namespace run
