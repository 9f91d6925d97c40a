#include "listing/status_screen.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/fake_terminal.h"
#include "tools/cell_text.h"
#include "tools/console_fixture.h"
#include "tools/failing_rows.h"

namespace listing {
namespace {

class StatusScreenTest : public ::testing::Test {
 protected:
  StatusScreenTest() {
    console.startScreen(std::make_unique<platform::FakeTerminal>());
    settings.configFileName = "C:\\BBS\\VORN.CFG";
    freshScreen();
  }
  // The status picture alone, as the run draws it before it fills the fields.
  void freshScreen() {
    console.setAttribute(0x07);
    console.clearScreen();
    status.drawStatusScreen();
  }

  // The characters of a row from column to column.
  std::string text(int row, int from, int to) {
    return fixture::cellText(console.cells(), row, from, to);
  }
  std::uint8_t attribute(int column, int row) { return console.cells().at(column, row).attribute; }

  console::Console console;
  StatusScreen status{console};
  run::RunSettings settings;
};

TEST_F(StatusScreenTest, FieldsFromTheSettings) {
  settings.tenLineDescriptions = true;
  settings.listFileName = "c:\\bbs\\lists\\allfiles.txt";
  settings.headerFileName = "C:\\BBS\\";  // a directory only
  settings.footerFileName = "";
  settings.showCost = true;
  status.fillStatusScreen(settings, std::nullopt);
  EXPECT_EQ(text(2, 7, 10), "7.0\xE2");
  EXPECT_EQ(attribute(7, 2), 0x1D);
  EXPECT_EQ(text(4, 1, 3), "[\xFB]");
  EXPECT_EQ(attribute(2, 4), 0x0D);
  EXPECT_EQ(text(4, 65, 78), "[ALLFILES.TXT]");
  EXPECT_EQ(text(5, 9, 22), "[<Default>   ]");
  EXPECT_EQ(text(5, 35, 48), "[<None>      ]");
  EXPECT_EQ(text(5, 65, 78), "[VORN.CFG    ]");
  EXPECT_EQ(attribute(66, 5), 0x0D);
  EXPECT_EQ(attribute(11, 7), 0x10);  // Uploader stays dark
  EXPECT_EQ(attribute(22, 7), 0x1B);  // Cost is on
  EXPECT_EQ(attribute(29, 7), 0x10);
  EXPECT_EQ(text(7, 71, 77), "Default");
  EXPECT_EQ(attribute(71, 7), 0x1B);
  EXPECT_EQ(text(9, 22, 45), "Filelist not compressed.");
  EXPECT_EQ(attribute(67, 9), 0x10);
  EXPECT_EQ(console.currentAttribute(), 0x07);

  freshScreen();
  settings.tenLineDescriptions = false;
  settings.headerFileName = "c:\\none\\head.txt";  // shown although no such file exists
  status.fillStatusScreen(settings, std::nullopt);
  EXPECT_EQ(text(4, 1, 3), "[ ]");
  EXPECT_EQ(text(5, 10, 17), "HEAD.TXT");
}

TEST_F(StatusScreenTest, SubheaderStyles) {
  struct Case {
    std::optional<Text> value;
    std::string shown;
    std::uint8_t attribute;
  };
  const Case cases[] = {
      {std::nullopt, "Default", 0x1B},
      {Text("1"), "1      ", 0x1B},
      {Text("2"), "2      ", 0x1B},
      {Text("3"), "3      ", 0x1B},
      {Text("\xC9\xBB\xC8\xBC\xCD\xCD\xBA"), "Custom ", 0x1B},
      {Text("12345"), "Default", 0x10},  // any other value leaves the dark Default
      {Text(""), "Default", 0x10},
  };
  for (const Case& c : cases) {
    freshScreen();
    status.fillStatusScreen(settings, c.value);
    EXPECT_EQ(text(7, 71, 77), c.shown) << c.shown;
    EXPECT_EQ(attribute(71, 7), c.attribute) << c.shown;
  }
}

TEST_F(StatusScreenTest, ListingTypesArchiverAndUpdate) {
  struct Case {
    bool onlyNew, mark;
    std::uint8_t all, only, marked;
  };
  for (const Case& c : {Case{true, true, 0x10, 0x1B, 0x1B}, Case{false, true, 0x1B, 0x10, 0x1B},
                        Case{false, false, 0x1B, 0x10, 0x10}}) {
    freshScreen();
    settings.listOnlyNewFiles = c.onlyNew;
    settings.markNewFiles = c.mark;
    status.fillStatusScreen(settings, std::nullopt);
    EXPECT_EQ(attribute(25, 8), c.all);
    EXPECT_EQ(attribute(42, 8), c.only);
    EXPECT_EQ(attribute(64, 8), c.marked);
  }
  settings = {};
  settings.archiverCommand = std::string(50, 'z');
  for (bool update : {false, true}) {
    freshScreen();
    settings.updateDir = update;
    status.fillStatusScreen(settings, std::nullopt);
    EXPECT_EQ(text(9, 22, 66), std::string(45, 'z'));
    EXPECT_EQ(text(9, 67, 77), update ? "Update .DIR" : std::string(5, 'z') + "e .DIR");
    EXPECT_EQ(attribute(71, 9), 0x1B);
    EXPECT_EQ(attribute(72, 9), update ? 0x1B : 0x10);
  }
}

TEST_F(StatusScreenTest, ProcessingFieldAndProgressBar) {
  status.showProcessing("GAMES");
  EXPECT_EQ(text(11, 13, 22), "[   GAMES]");
  EXPECT_EQ(attribute(14, 11), 0x0A);
  status.showProcessing("ABCDEFGHIJ");  // 9 to 12 characters run over the "]"
  EXPECT_EQ(text(11, 13, 24), "[ABCDEFGHIJ ");

  struct Case {
    std::int32_t done, total;
    int full;
  };
  for (Case c : {Case{1, 100, 0}, Case{1, 10, 3}, Case{1, 82, 0}, Case{3, 82, 1}, Case{1, 2, 20},
                 Case{40, 41, 39}, Case{81, 82, 40}, Case{7, 7, 40}, Case{1, 1, 40}}) {
    EXPECT_EQ(fullProgressCells(c.done, c.total), c.full) << c.done << "/" << c.total;
    status.showProgress(38, 11, c.done, c.total);
    EXPECT_EQ(text(11, 38, 77), std::string(c.full, '\xDB') + std::string(40 - c.full, '\xFE'));
    // Every cell in the bar's colour, the cursor after the bar, whether the bar was drawn
    // whole or grew by the cells that filled.
    for (int column = 38; column <= 77; ++column) EXPECT_EQ(attribute(column, 11), 0x0A) << column;
    EXPECT_EQ(console.cursor().column, 78);
    EXPECT_EQ(console.cursor().row, 11);
  }
  EXPECT_EQ(text(11, 78, 78), "]");
}

// Record by record, as the list loop tells them: after each the screen is what drawing the
// name and the bar afresh would show, through areas of every size and a screen written over
// in the middle of one.
TEST_F(StatusScreenTest, EveryRecordReadShowsTheBarItsCountGives) {
  fixture::FailingRows wrong;
  for (std::int32_t total : {0, 1, 7, 41, 82, 250, 2501}) {
    status.areaBegins("AREA" + std::to_string(total), total);
    for (std::int32_t read = 1; read <= total + 3; ++read) {
      if (read == total / 2 + 1) {
        freshScreen();  // something else drew over the field and the bar
        status.forgetShownProgress();
      }
      status.recordRead(read);
      int full = fullProgressCells(read, total);
      std::string at = std::to_string(read) + " of " + std::to_string(total);
      if (text(11, 38, 77) != std::string(full, '\xDB') + std::string(40 - full, '\xFE')) {
        wrong.add("the bar after " + at);
      }
      if (text(11, 13, 22).find("AREA" + std::to_string(total)) == std::string::npos) {
        wrong.add("the name after " + at);
      }
    }
  }
  EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
}

TEST(StatusScreen, NothingOfItWithoutATerminal) {
  std::string out;
  console::Console console;
  console.startPlain(std::make_unique<fixture::StringSink>(&out));
  StatusScreen status(console);
  status.drawStatusScreen();
  status.fillStatusScreen(run::RunSettings{}, std::nullopt);
  status.areaBegins("GAMES", 2);
  status.recordRead(1);
  console.finish();
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace listing
