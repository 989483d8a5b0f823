/*
 * Keeps the pixels and the 25 x 80 characters of one screen in step. Printing and blanking both go
 * through paint_cell, which writes a glyph's pixels and its character together. The plotters'
 * set_pixel touches pixels alone, so text_at still returns a character that has been drawn over.
 */
#include "console/screen.h"

#include <algorithm>

namespace mesh {

Screen::Screen(const ScreenMode& mode)
    : mode_(mode),
      pixels_(static_cast<std::size_t>(mode.width) * static_cast<std::size_t>(mode.height), 0),
      text_(static_cast<std::size_t>(text_rows * text_columns), ' ') {}

void Screen::clear() {
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  std::fill(text_.begin(), text_.end(), ' ');
  row_ = 1;
  column_ = 1;
}

void Screen::locate(int row, int column) {
  row_ = std::clamp(row, 1, text_rows);
  column_ = std::clamp(column, 1, text_columns);
}

void Screen::paint_cell(int row, int column, char c) {
  const int cell_height = mode_.font->height;
  const std::uint8_t* glyph = mode_.font->glyph(c);
  const std::uint8_t ink = foreground();
  const int top = (row - 1) * cell_height;
  const int left = (column - 1) * 8;
  // Rows below the picture are cut off. Columns have no such test, so a mode must be at least 80 x
  // 8 = 640 pixels wide.
  for (int y = 0; y < cell_height && top + y < mode_.height; ++y) {
    const unsigned bits = glyph ? glyph[y] : 0u;
    std::uint8_t* line = &pixels_[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(mode_.width) +
                                  static_cast<std::size_t>(left)];
    // The top bit is the leftmost pixel. Clear bits write 0 and so erase what the cell held; a
    // character without a glyph erases it all.
    for (int x = 0; x < 8; ++x) line[x] = (bits & (0x80u >> x)) ? ink : std::uint8_t{0};
  }
  text_[static_cast<std::size_t>((row - 1) * text_columns + (column - 1))] = c;
}

void Screen::put(char c) {
  paint_cell(row_, column_, c);
  if (++column_ > text_columns) new_line();
}

void Screen::print(std::string_view text) {
  for (char c : text) put(c);
}

void Screen::new_line() {
  column_ = 1;
  row_ = std::min(row_ + 1, text_rows);
}

void Screen::blank_cell(int row, int column) { paint_cell(row, column, ' '); }

char Screen::text_at(int row, int column) const {
  return text_[static_cast<std::size_t>((row - 1) * text_columns + (column - 1))];
}

std::string Screen::text_row(int row) const {
  const auto start = text_.begin() + (row - 1) * text_columns;
  return {start, start + text_columns};
}

}  // namespace mesh
