// The screen: text cells drawn onto the pixels, the cursor, and the pixel service.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mesh {

// Text and single pixels are written to a Screen and read back, in each of three modes, to check
// that its cells, cursor and pixels agree. Each test starts on a new Screen made by the fixture.
// Text rows and columns count from 1 and pixels from 0; lit_in_cell converts between them. PrintTo
// stands in mesh itself, beside ScreenMode, because GoogleTest finds it through its argument's
// namespace and would not look in the unnamed one.
void PrintTo(const ScreenMode& m, std::ostream* os) { *os << m.width << 'x' << m.height; }

namespace {

class ScreenTest : public testing::TestWithParam<ScreenMode> {
 protected:
  Screen screen{GetParam()};
  int cell_height() const { return GetParam().font->height; }
  // Counts the pixels of any colour but 0. With 14-row cells, row 2, column 2 covers x 8 to 15 and
  // y 14 to 27.
  int lit_in_cell(int row, int column) const {
    int n = 0;
    for (int y = 0; y < cell_height(); ++y)
      for (int x = 0; x < 8; ++x) n += screen.pixel((column - 1) * 8 + x, (row - 1) * cell_height() + y) != 0;
    return n;
  }
};

// The cell is filled solid first, so the printed blank has to paint background over it and not
// merely add lit dots.
TEST_P(ScreenTest, APrintedCharacterRepaintsItsWholeCell) {
  for (int y = 0; y < cell_height(); ++y)
    for (int x = 0; x < 8; ++x) screen.set_pixel(static_cast<float>(8 + x), static_cast<float>(cell_height() + y), 1);
  screen.locate(2, 2);
  screen.put(' ');
  EXPECT_EQ(lit_in_cell(2, 2), 0);
  screen.locate(2, 2);
  screen.put('A');
  EXPECT_GT(lit_in_cell(2, 2), 8);
  EXPECT_EQ(screen.text_at(2, 2), 'A');
  // Neighbouring cells are untouched.
  EXPECT_EQ(lit_in_cell(2, 1), 0);
  EXPECT_EQ(lit_in_cell(2, 3), 0);
}

// Text is drawn in the mode's highest colour: 1 on the two-colour screen, 15 on the others.
TEST_P(ScreenTest, TextIsDrawnInTheHighestColour) {
  const std::uint8_t highest = GetParam().colours == 2 ? 1 : 15;
  screen.print("#");
  std::size_t lit = 0;
  for (std::uint8_t v : screen.pixels()) {
    ASSERT_TRUE(v == 0 || v == highest) << "a pixel of colour " << int{v};
    lit += v == highest;
  }
  // A blank screen would pass the loop above; this makes sure something was drawn.
  EXPECT_GT(lit, 8u);
}

// From column 79, a and b fill the row and c goes to row 25, column 1. Two more new lines leave
// the cursor on row 25.
TEST_P(ScreenTest, TheCursorWrapsAtColumn80AndNeverScrolls) {
  screen.locate(24, 79);
  screen.print("abc");
  EXPECT_EQ(screen.text_at(24, 79), 'a');
  EXPECT_EQ(screen.text_at(24, 80), 'b');
  EXPECT_EQ(screen.text_at(25, 1), 'c');
  screen.new_line();
  screen.new_line();
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.text_at(24, 79), 'a');  // nothing moved up
  // Positions out of range are clamped to the nearest valid one: row 0 to 1, column 99 to 80.
  screen.locate(0, 99);
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 80);
}

TEST_P(ScreenTest, ClearBlanksPixelsAndTextAndHomesTheCursor) {
  screen.locate(5, 5);
  screen.print("x");
  // This dot lies well outside the cell of the printed x, so clearing only the used text cells
  // would not be enough.
  screen.set_pixel(100, 100, 1);
  screen.clear();
  for (std::uint8_t v : screen.pixels()) ASSERT_EQ(v, 0);
  EXPECT_EQ(screen.text_at(5, 5), ' ');
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// Converting NaN, an infinity or 1e30 to int is undefined in C++, so set_pixel has to reject such
// values before any conversion. w and h are the first coordinates past the edge; w - 1 and h - 1
// are the last valid ones.
TEST_P(ScreenTest, PixelsOffTheScreenAreIgnored) {
  const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (auto [c, r] : {std::pair{-1.0f, 0.0f},
                      {0.0f, -1.0f},
                      {w, 0.0f},
                      {0.0f, h},
                      {nan, 5.0f},
                      {5.0f, nan},
                      {inf, 5.0f},
                      {5.0f, -inf},
                      {1e30f, 1e30f}})
    screen.set_pixel(c, r, 1);
  for (std::uint8_t v : screen.pixels()) ASSERT_EQ(v, 0);
  screen.set_pixel(w - 1, h - 1, 1);
  EXPECT_EQ(screen.pixel(GetParam().width - 1, GetParam().height - 1), 1);
}

// The text rows cover 25 cells: all of the 200- and 350-row screens, the top 350 rows of 480.
TEST_P(ScreenTest, Row25IsTheBottomTextRow) {
  screen.locate(25, 1);
  screen.print("_");
  int lowest = -1;
  for (int y = 0; y < GetParam().height; ++y)
    for (int x = 0; x < 8; ++x)
      if (screen.pixel(x, y)) lowest = y;
  // The underscore's lowest dot must fall in y 192 to 199 with 8-row cells and in 336 to 349 with
  // 14-row cells.
  EXPECT_GE(lowest, 24 * cell_height());
  EXPECT_LT(lowest, 25 * cell_height());
}

// Two modes share a font and all share a width, so the height is what makes the test names
// distinct.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenTest,
                         testing::Values(ScreenMode{640, 200, 2, &font_8x8}, ScreenMode{640, 350, 16, &font_8x14},
                                         ScreenMode{640, 480, 16, &font_8x14}),
                         [](const auto& mode) { return "Height" + std::to_string(mode.param.height); });

}  // namespace
}  // namespace mesh
