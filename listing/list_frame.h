// The blocks around the area sections: the header (the sysop's own file, or the default
// box built from the host main record), the legend, the trailer and the footer.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "base/run_settings.h"
#include "hostfiles/host_main_record.h"
#include "platform/text_file.h"

namespace listing {

constexpr std::uint8_t kBoxTopLeft = 218;      // ┌
constexpr std::uint8_t kBoxTopRight = 191;     // ┐
constexpr std::uint8_t kBoxBottomLeft = 192;   // └
constexpr std::uint8_t kBoxBottomRight = 217;  // ┘
constexpr std::uint8_t kBoxHorizontal = 196;   // ─
constexpr std::uint8_t kBoxVertical = 179;     // │

/// Tells eachLine every line of the text file (the header or footer file) in turn, each
/// cut to 255 characters.
void eachTextLine(platform::HostFiles& files, std::string_view name,
                  const std::function<void(const Text&)>& eachLine);
void writeDefaultHeader(platform::TextWriter& list, const hostfiles::HostMainRecord& host);
void writeLegend(platform::TextWriter& list, const run::RunSettings& settings);
void writeTrailer(platform::TextWriter& list);

/// A corner, 77 edge characters and a corner: the top or bottom line of a box.
Text boxLine(std::uint8_t left, std::uint8_t edge, std::uint8_t right);

/// "│", the text, filling spaces, "│": 79 characters for a text of up to 77.
Text framedLine(std::string_view text);
/// The address cells of the header box, four to a line.
std::vector<Text> addressLines(const hostfiles::HostMainRecord& host);

}  // namespace listing
