#include "listing/status_screen.h"

#include <gtest/gtest.h>

#include "console/cell_buffer.h"
#include "console/console.h"
#include "platform/fake_terminal.h"

namespace listing {
namespace {

using console::Cell;
using console::screenBuffer;

class StatusScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::startScreen(std::make_unique<platform::FakeTerminal>(&terminal));
    console::setAttribute(0x07);
    console::clearScreen();
    drawStatusScreen();
    settings.configFileName = "C:\\BBS\\VORN.CFG";
  }
  void TearDown() override { console::startPlain(console::makeFdSink(1)); }

  // The characters of a row from column to column, and whether all have the attribute.
  static std::string text(int row, int from, int to) {
    std::string out;
    for (int column = from; column <= to; ++column)
      out += static_cast<char>(screenBuffer().at(column, row).character);
    return out;
  }
  static std::uint8_t attribute(int column, int row) {
    return screenBuffer().at(column, row).attribute;
  }

  platform::FakeTerminal::Log terminal;
  run::RunSettings settings;
};

TEST_F(StatusScreenTest, FieldsFromTheSettings) {
  settings.tenLineDescriptions = true;
  settings.listFileName = "c:\\bbs\\lists\\allfiles.txt";
  settings.headerFileName = "C:\\BBS\\";  // a directory only
  settings.footerFileName = "";
  settings.showCost = true;
  fillStatusScreen(settings, std::nullopt);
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
  EXPECT_EQ(console::currentAttribute(), 0x07);

  SetUp();
  settings.tenLineDescriptions = false;
  settings.headerFileName = "c:\\none\\head.txt";  // shown although no such file exists
  fillStatusScreen(settings, std::nullopt);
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
    SetUp();
    fillStatusScreen(settings, c.value);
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
    SetUp();
    settings.listOnlyNewFiles = c.onlyNew;
    settings.markNewFiles = c.mark;
    fillStatusScreen(settings, std::nullopt);
    EXPECT_EQ(attribute(25, 8), c.all);
    EXPECT_EQ(attribute(42, 8), c.only);
    EXPECT_EQ(attribute(64, 8), c.marked);
  }
  settings = {};
  settings.archiverCommand = std::string(50, 'z');
  for (bool update : {false, true}) {
    SetUp();
    settings.updateDir = update;
    fillStatusScreen(settings, std::nullopt);
    EXPECT_EQ(text(9, 22, 66), std::string(45, 'z'));
    EXPECT_EQ(text(9, 67, 77), update ? "Update .DIR" : std::string(5, 'z') + "e .DIR");
    EXPECT_EQ(attribute(71, 9), 0x1B);
    EXPECT_EQ(attribute(72, 9), update ? 0x1B : 0x10);
  }
}

TEST_F(StatusScreenTest, ProcessingFieldAndProgressBar) {
  showProcessing("GAMES");
  EXPECT_EQ(text(11, 13, 22), "[   GAMES]");
  EXPECT_EQ(attribute(14, 11), 0x0A);
  showProcessing("ABCDEFGHIJ");  // 9 to 12 characters run over the "]"
  EXPECT_EQ(text(11, 13, 24), "[ABCDEFGHIJ ");

  struct Case {
    std::int32_t done, total;
    int full;
  };
  for (Case c : {Case{1, 100, 0}, Case{1, 10, 3}, Case{1, 82, 0}, Case{3, 82, 1}, Case{1, 2, 20},
                 Case{40, 41, 39}, Case{81, 82, 40}, Case{7, 7, 40}, Case{1, 1, 40}}) {
    EXPECT_EQ(fullProgressCells(c.done, c.total), c.full) << c.done << "/" << c.total;
    showProgress(38, 11, c.done, c.total);
    EXPECT_EQ(text(11, 38, 77), std::string(c.full, '\xDB') + std::string(40 - c.full, '\xFE'));
    EXPECT_EQ(attribute(38, 11), 0x0A);
  }
  EXPECT_EQ(text(11, 78, 78), "]");
}

TEST(StatusScreen, NothingOfItWithoutATerminal) {
  std::string out;
  struct Sink : console::ByteSink {
    std::string* out;
    explicit Sink(std::string* o) : out(o) {}
    void write(std::string_view bytes) override { out->append(bytes); }
  };
  console::startPlain(std::make_unique<Sink>(&out));
  drawStatusScreen();
  fillStatusScreen(run::RunSettings{}, std::nullopt);
  showProcessing("GAMES");
  showProgress(38, 11, 1, 2);
  console::finish();
  EXPECT_EQ(out, "");
  console::startPlain(console::makeFdSink(1));
}

}  // namespace
}  // namespace listing
