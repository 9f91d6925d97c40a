/*
 * Checks the three crunched screens against their readable pictures. The first test decodes each
 * image into a buffer filled with a marker cell and compares it with the picture of the same name.
 * The second reads the pictures alone and pins the cells where fields, brackets and colours must
 * stand.
 */
#include "console/pictures.h"

#include <gtest/gtest.h>

#include "console/cell_buffer.h"
#include "console/crunched_image.h"
#include "tools/screen_picture.h"

namespace console {
namespace {

// A cell that decoding leaves alone keeps this value, which tells it from one drawn as a blank.
constexpr Cell kUntouched{'~', 0x5A};

TEST(Pictures, EachDecodesToItsPictureCellByCell) {
  struct Case {
    const char* name;
    std::span<const std::uint8_t> image;
  };
  for (const Case& c : {Case{"help_screen", helpScreen()}, Case{"status_screen", statusScreen()},
                        Case{"tagger_screen", taggerScreen()}}) {
    CellBuffer screen(25);
    std::fill(screen.cells().begin(), screen.cells().end(), kUntouched);
    drawCrunchedImage(screen, c.image, 0);
    fixture::expectPicture(
        c.name, 1, 25,
        [&](int column, int row) {
          Cell got = screen.at(column, row);
          return fixture::SeenCell{got.character, got.attribute};
        },
        {}, fixture::SeenCell{kUntouched.character, kUntouched.attribute});
  }
}

// The readable pictures themselves, checked where the screens' fields and colours are laid
// down, so that a slip in a picture file cannot pass unseen.
TEST(Pictures, FieldsAndColoursStandWhereTheScreensExpectThem) {
  fixture::Picture help = fixture::readPicture("help_screen");
  fixture::Picture status = fixture::readPicture("status_screen");
  fixture::Picture tagger = fixture::readPicture("tagger_screen");
  // Columns and rows count from 1 as on the screen, the picture's arrays from 0: column 7 of row 2
  // is p[1][6].
  auto cell = [](const fixture::Picture& p, int column, int row) { return p[row - 1][column - 1]; };
  for (const fixture::Picture* p : {&help, &status}) {
    // showHelp writes the version from column 7 of row 2, so the help picture has to be blank
    // there.
    for (int column = 7; column <= 10; ++column) {
      EXPECT_EQ(cell(*p, column, 2).character, ' ');  // the version text goes here
      EXPECT_EQ(cell(*p, column, 2).attribute, 0x1B);
    }
    EXPECT_EQ(cell(*p, 1, 1).character, 220);
    EXPECT_EQ(cell(*p, 78, 3).attribute, 0x08);
    EXPECT_FALSE(cell(*p, 79, 1).drawn);
  }
  EXPECT_EQ(cell(help, 9, 7).attribute, 0x8F);  // the blinking white stars of /5
  EXPECT_EQ(cell(help, 61, 7).attribute, 0x8F);
  // The text beside the star must not blink: 0x8F is the blink bit 0x80 plus white, 15, while 0x0C
  // is light red alone.
  EXPECT_EQ(cell(help, 10, 7).attribute, 0x0C);
  // Row 17 is left undrawn across its whole width, which is not the same as being drawn in blanks.
  for (int column = 1; column <= 80; ++column) EXPECT_FALSE(cell(help, column, 17).drawn);
  struct Mark {
    int column, row;
    char character;
    std::uint8_t attribute;
  };
  // Brackets pin both ends of a field: on row 4 they stand at 65 and 78, with 12 cells between
  // them.
  for (const Mark& m : {Mark{65, 4, '[', 0x0A}, Mark{78, 4, ']', 0x0A}, Mark{9, 5, '[', 0x0A},
                        Mark{22, 5, ']', 0x0A}, Mark{35, 5, '[', 0x0A}, Mark{48, 5, ']', 0x0A},
                        Mark{65, 5, '[', 0x0A}, Mark{13, 11, '[', 0x09}, Mark{22, 11, ']', 0x09},
                        Mark{37, 11, '[', 0x09}, Mark{78, 11, ']', 0x09}, Mark{11, 7, 'U', 0x10},
                        Mark{71, 7, 'D', 0x10}, Mark{25, 8, 'L', 0x10}, Mark{64, 8, 'M', 0x10},
                        Mark{67, 9, 'U', 0x10}, Mark{2, 7, 'A', 0x1F}, Mark{5, 5, 'e', 0x0E}}) {
    EXPECT_EQ(cell(status, m.column, m.row).character, static_cast<std::uint8_t>(m.character))
        << m.column << "," << m.row;
    EXPECT_EQ(cell(status, m.column, m.row).attribute, m.attribute) << m.column << "," << m.row;
  }
  EXPECT_EQ(cell(tagger, 33, 6).character, 24);   // ↑
  EXPECT_EQ(cell(tagger, 33, 19).character, 25);  // ↓
  EXPECT_EQ(cell(tagger, 32, 7).attribute, 0x1E);
  EXPECT_EQ(cell(tagger, 51, 7).character, 'I');
  // Only the background bits are compared: it must be black, whatever the foreground.
  EXPECT_EQ(cell(tagger, 50, 9).attribute & 0x70, 0x00);
  EXPECT_FALSE(cell(tagger, 1, 1).drawn);
  EXPECT_FALSE(cell(tagger, 49, 12).drawn);
}

}  // namespace
}  // namespace console
