#include "run/switches.h"

#include <optional>
#include <string_view>

#include "base/ascii.h"
#include "base/whole_number.h"
#include "console/glyphs.h"
#include "listing/format.h"
#include "platform/process.h"
#include "run/long_options.h"

namespace run {
namespace {

bool isLead(char c) { return c == '/' || c == '-'; }

struct Delimiters {
  char opening;
  char closing;
};
constexpr Delimiters kDelimiters[] = {{'\'', '\''}, {'"', '"'}, {'[', ']'}};

}  // namespace

// A match needs two characters, so a lone "/" is passed over, as is whatever isLongOption accepts.
// Counting from 1 leaves 0 free for absent.
int findSwitch(const Parameters& parameters, char letter) {
  char wanted = base::lowerAscii(letter);
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    std::string_view p(parameters[i]);
    p = p.substr(0, 255);
    if (p.size() >= 2 && isLead(p[0]) && !isLongOption(p) && base::lowerAscii(p[1]) == wanted) {
      return static_cast<int>(i + 1);
    }
  }
  return 0;
}

bool hasSwitch(const Parameters& parameters, char letter) {
  return findSwitch(parameters, letter) != 0;
}

Text switchValue(const Parameters& parameters, char letter) {
  int number = findSwitch(parameters, letter);
  if (number == 0) return Text();
  // Dropping two characters stays in range because findSwitch matches only a parameter with a lead
  // and a letter.
  std::string_view rest = std::string_view(parameters[number - 1]).substr(0, 255).substr(2);
  const Delimiters* pair = nullptr;
  for (const Delimiters& d : kDelimiters) {
    if (!rest.empty() && rest[0] == d.opening) {
      pair = &d;
      break;
    }
  }
  if (pair == nullptr) return Text(rest);

  rest.remove_prefix(1);
  // The opening character is already gone, so in /C' it cannot pass for its own closing one.
  if (!rest.empty() && rest.back() == pair->closing) return Text(rest.substr(0, rest.size() - 1));

  Text value(rest);
  // The number counts from 1, so as an index it is already the parameter after the switch.
  for (std::size_t i = static_cast<std::size_t>(number); i < parameters.size(); ++i) {
    std::string_view next = std::string_view(parameters[i]).substr(0, 255);
    value.append(' ');
    value.append(next);
    if (!next.empty() && next.back() == pair->closing) {
      return Text(value.view().substr(0, value.size() - 1));
    }
  }
  return value;
}

namespace {

constexpr std::string_view kSwitchLetters = "?5cupnm*h";

// /H's value as code page 437: the help's own example, /H┌┐└┘──│, typed in a
// UTF-8 shell arrives as 21 bytes of UTF-8, which stand for seven glyphs of the code page.
// Bytes that are no UTF-8 (a DOS batch file's) are taken as they are.
Text frameValue(const Parameters& parameters) {
  Text value = switchValue(parameters, 'H');
  std::optional<std::string> glyphs = console::fromUtf8(value.view());
  if (glyphs && glyphs->size() == 7 && value.size() != 7) return Text(*glyphs);
  return value;
}

}  // namespace

Text subheaderValue(const Parameters& parameters) { return frameValue(parameters); }

namespace {

// The /H values that select a frame: a set's number, or seven characters of one's own.
bool framesSomething(const Text& value) {
  return value == "1" || value == "2" || value == "3" || value.size() == 7;
}

// The letter, folded, of a parameter that is one of vorn's switches; 0 for any other word.
char switchLetterOf(std::string_view p) {
  if (p.size() < 2 || !isLead(p[0]) || isLongOption(p)) return 0;
  char letter = base::lowerAscii(p[1]);
  return kSwitchLetters.find(letter) != std::string_view::npos ? letter : 0;
}

// How many parameters the switch at i takes: more than one when its value opens with a
// delimiter that only a later parameter closes.
std::size_t wordsOfSwitch(const Parameters& parameters, std::size_t i) {
  std::string_view rest = std::string_view(parameters[i]).substr(0, 255).substr(2);
  for (const Delimiters& d : kDelimiters) {
    if (rest.empty() || rest[0] != d.opening) continue;
    if (rest.size() > 1 && rest.back() == d.closing) return 1;
    for (std::size_t j = i + 1; j < parameters.size(); ++j) {
      std::string_view next = std::string_view(parameters[j]).substr(0, 255);
      if (!next.empty() && next.back() == d.closing) return j - i + 1;
    }
    return parameters.size() - i;
  }
  return 1;
}

}  // namespace

std::vector<std::string> ignoredWords(const Parameters& parameters) {
  std::vector<std::string> lines;
  std::string seen;  // the letters met so far: a second of one is passed over as DOS did
  for (std::size_t i = 0; i < parameters.size();) {
    std::string_view p = std::string_view(parameters[i]).substr(0, 255);
    char letter = switchLetterOf(p);
    if (letter == 0) {
      lines.push_back("ignoring '" + std::string(p) + "': not a switch of vorn (see vorn --help)");
      ++i;
      continue;
    }
    if (letter == 'h') {
      // The word's own value, whatever came before it.
      Parameters fromHere(parameters.begin() + static_cast<std::ptrdiff_t>(i), parameters.end());
      if (!framesSomething(frameValue(fromHere))) {
        lines.push_back("ignoring '" + std::string(p) +
                        "': /H takes 1, 2, 3 or seven characters of a frame (see vorn --help)");
      } else if (seen.find('h') != std::string::npos) {
        lines.push_back("ignoring '" + std::string(p) +
                        "': only the first /H frames the list (see vorn --help)");
      }
    }
    seen += letter;
    i += wordsOfSwitch(parameters, i);
  }
  return lines;
}

bool onlyIgnoredWords(const Parameters& parameters) {
  if (parameters.empty() || hasSwitch(parameters, 'C')) return false;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    char letter = switchLetterOf(std::string_view(parameters[i]).substr(0, 255));
    if (letter != 0 && (letter != 'h' || framesSomething(frameValue(parameters)))) {
      return false;
    }
  }
  return true;
}

namespace {

// /*x or /*!x: files of the last x days are marked new, or are the only ones listed.
void applyNewFileDays(const Text& value, RunSettings& settings) {
  std::string_view days = value.view();
  if (!days.empty() && days[0] == '!') {
    settings.listOnlyNewFiles = true;
    days.remove_prefix(1);
  }
  base::WholeNumber number = base::toWholeNumber(days);
  auto count = static_cast<std::uint16_t>(static_cast<std::uint32_t>(number.value) & 0xFFFF);
  if (!number.ok || count == 0) platform::fatalError("Invalid use of /* option.");
  settings.markNewFiles = true;
  settings.newFileDays = count;
  settings.newFileThreshold = static_cast<std::int32_t>(listing::todayDayNumber()) - count;
}

// /H1, /H2, /H3: a set of the subheader's characters; /H and seven characters: those.
void applySubheader(const Text& value, RunSettings& settings) {
  if (value == "1") {
    settings.subheaderChars = kSubheaderSet1;
  } else if (value == "2") {
    settings.subheaderChars = kSubheaderSet2;
  } else if (value == "3") {
    settings.subheaderChars = kSubheaderSet3;
  } else if (framesSomething(value)) {
    auto at = [&value](std::size_t i) { return static_cast<std::uint8_t>(value[i]); };
    settings.subheaderChars = {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
  }
}

}  // namespace

void applySwitches(const Parameters& parameters, RunSettings& settings) {
  settings.tenLineDescriptions = !hasSwitch(parameters, '5');
  if (hasSwitch(parameters, 'C')) settings.configFileName = switchValue(parameters, 'C');
  if (hasSwitch(parameters, 'U')) settings.showUploader = true;
  if (hasSwitch(parameters, 'P')) settings.showCost = true;
  if (hasSwitch(parameters, 'N')) settings.showDownloads = true;
  if (hasSwitch(parameters, '*')) applyNewFileDays(switchValue(parameters, '*'), settings);
  if (hasSwitch(parameters, 'H')) applySubheader(frameValue(parameters), settings);
}

}  // namespace run
