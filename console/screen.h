#pragma once
// The graphics screen: indexed pixels, plus the 25 x 80 text grid that is drawn onto them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/font.h"

namespace mesh {

struct ScreenMode {
  int width;         // pixels
  int height;        // pixels
  int colours;       // 2 or 16; the highest colour number is the default foreground
  const Font* font;  // its height is the height of a text cell
};

class Screen {
 public:
  static constexpr int text_rows = 25;
  static constexpr int text_columns = 80;

  explicit Screen(const ScreenMode& mode);

  const ScreenMode& mode() const { return mode_; }
  int width() const { return mode_.width; }
  int height() const { return mode_.height; }
  std::uint8_t foreground() const { return static_cast<std::uint8_t>(mode_.colours - 1); }

  // Every pixel 0, every text cell blank, the cursor at row 1, column 1.
  void clear();

  // Sets one pixel. Coordinates are whole numbers held in floats; a pixel off the screen (or a
  // coordinate that is not a number at all) is ignored. Always inlined into the plotters, which
  // set up to tens of thousands of pixels a picture.
  [[gnu::always_inline]] void set_pixel(float column, float row, std::uint8_t colour) {
    if (column >= 0.0f && column < width_ && row >= 0.0f && row < height_) {
      pixels_[static_cast<std::size_t>(static_cast<int>(row) * mode_.width + static_cast<int>(column))] = colour;
    }
  }
  std::uint8_t pixel(int column, int row) const {
    return pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(mode_.width) +
                   static_cast<std::size_t>(column)];
  }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // Text cursor, rows 1..25 and columns 1..80. Placing it outside the grid clamps it to the grid.
  void locate(int row, int column);
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }

  // Prints one character at the cursor, repainting its whole cell, and moves the cursor on;
  // after column 80 it goes to column 1 of the next row. Nothing scrolls: past the bottom row
  // the cursor stays on row 25.
  void put(char c);
  void print(std::string_view text);
  void new_line();
  // Paints a blank over the cell at (row, column) without moving the cursor.
  void blank_cell(int row, int column);

  // The character last printed in a cell since the last clear, a blank otherwise.
  char text_at(int row, int column) const;
  std::string text_row(int row) const;

 private:
  void paint_cell(int row, int column, char c);

  ScreenMode mode_;
  // The size as floats, so that the bounds test of set_pixel converts nothing.
  float width_ = static_cast<float>(mode_.width), height_ = static_cast<float>(mode_.height);
  std::vector<std::uint8_t> pixels_;
  std::vector<char> text_;
  int row_ = 1;
  int column_ = 1;
};

}  // namespace mesh
