#pragma once
// Bitmap fonts for text on the graphics screen: one byte per pixel row, the leftmost pixel in the
// highest bit. The glyph data is generated at build time from the system's console fonts.
#include <cstdint>

namespace mesh {

struct Font {
  int height;                // pixel rows per character cell (8 or 14); cells are 8 pixels wide
  const std::uint8_t* rows;  // glyphs of the characters 32 to 126, `height` bytes each

  // Rows of the glyph of `c`; characters outside 32..126 have no glyph (nullptr: a blank cell).
  const std::uint8_t* glyph(char c) const {
    const auto code = static_cast<unsigned char>(c);
    return code >= 32 && code <= 126 ? rows + (code - 32) * height : nullptr;
  }
};

extern const Font font_8x8;
extern const Font font_8x14;

}  // namespace mesh
