#include "console/screens.h"

#include "base/counted_string.h"
#include "base/run_settings.h"
#include "console/crunched_image.h"
#include "console/pictures.h"
#include "platform/process.h"

namespace console {

void showFatalError(Console& console, std::string_view message, std::string_view detail) {
  Text text(message);
  // The whole screen, wherever the error came (a question of the tagger's has a window of
  // its own), its lines wrapped at a narrow terminal's edge.
  console.wrapAtTerminalWidth();
  console.clearScreen();
  // Without a screen the banner goes where the message goes, standard error, so that
  // standard output holds only what the run made (the list, where it goes there); under
  // --quiet, which prints errors alone, only the message.
  if (!console.screensDrawn()) console.errorLines(true);
  if (console.screensDrawn() || !console.quiet()) {
    console.pipeWrite(joinText({"|09Quendral Tessaline Compiler ", run::kVersionText, "\r\n"}));
    console.pipeWrite("  |09A file list compiler for the sysop of a Quendral board.\r\n\r\n");
    console.pipeWrite("  |11Type VORN /? for help. \r\n\r\n");
  }
  if (!console.screensDrawn()) {
    // The message is one error line: "vorn: " and the message.
    console.writeHostText(text.view());
    console.writeLineEnd();
    if (!detail.empty()) {
      console.writeHostText(detail);
      console.writeLineEnd();
    }
    console.errorLines(false);
    return;
  }
  console.setForeground(140);  // light red, blinking
  console.writeString("Error:");
  console.writeLineEnd();
  console.setForeground(12);
  console.writeString("       ");
  console.writeHostText(text.view());
  console.writeLineEnd();
  if (!detail.empty()) {
    console.setForeground(7);
    console.writeString("       ");
    console.writeHostText(detail);
    console.writeLineEnd();
  }
  console.setCursorVisible(true);
}

namespace {

// Without a terminal the help picture is these lines of text. The pipe codes give the
// picture's colours, should the lines ever reach a terminal.
// clang-format off
constexpr const char* kHelpLines[] = {
    "|11 Commandline Parameters -",
    "|09   /? |15- |01This help screen.                |09/C<configfile>  |15- |01Specify config file.",
    "|11 Options -",
    "|09   /5 |15- |15*|12USE THIS SWITCH IF YOU ARE USING QD 10-05 or OLDER!|15*",
    "|09   /M |15- |01Make a .DIR listing.             |09/U |15- |01Add name of uploader to list.",
    "|09   /P |15- |01Add credits/filepoints to list.  |09/N |15- |01Add number of downloads to list.",
    "|09   /*x  |15- |01Mark files newer than x days old.",
    "|09   /*!x |15- |01List only files newer than x days old.",
    "|10   SubHeaders|02:",
    "|09     /H1../H3  |15: |01Selects one of the 3 subheaders.",
    "|09     /Hxxxxxxx |15: |01Define a custom subheader.   IE:  /H\xDA\xBF\xC0\xD9\xC4\xC4\xB3",
    "|01     Use the format of: top left, top right, bottom left, bottom right,",
    "|01                        top, bottom, sides.  Must contain all 7 characters!",
    "",
    "|11 Syntax  |15- |09VORN /C<configfile> [options...]",
    "|11 Example |15- |09VORN /Cc:\\temp\\vorn.cfg /U /N /H3 /*!30",
};
// clang-format on

}  // namespace

void writeHelpText(Console& console) {
  // Code 17 sets the version on blue, and 16 goes back to black for the rest of the title.
  console.pipeWrite(joinText({"|09 VORN |17|13", run::kVersionText, "|16|11 Tessaline Compiler"}));
  console.writeLineEnd();
  console.writeLineEnd();
  for (const char* line : kHelpLines) {
    console.pipeWrite(line);
    // The pipe codes leave a line's last colour set, so 7 is restored before the line ends.
    console.setForeground(7);
    console.writeLineEnd();
  }
}

void showHelp(Console& console) {
  console.clearScreen();
  if (console.screensDrawn()) {
    drawCrunchedImage(console.cells(), helpScreen(), 0);
    console.moveCursor(7, 2);
    console.pipeWrite(joinText({"|17|13", run::kVersionText, "|16"}));
    console.moveCursor(1, 24);
  } else if (console.quiet()) {
    // Nothing else is printed under --quiet: one line says what was wrong with the call.
    console.errorLines(true);
    console.writeString("usage: vorn /C<configfile> [switches]; vorn --help lists them");
    console.writeLineEnd();
    console.errorLines(false);
  } else {
    writeHelpText(console);
  }
  console.setCursorVisible(true);
  platform::endProcess(2);
}

}  // namespace console
