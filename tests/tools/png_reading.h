#pragma once
// Reading a PNG file back for the tests with libpng, its checksums checked: the header's depth and
// colour type as the file has them, and the pixels one byte a palette index or three bytes a colour.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/display_scale.h"
#include "console/palette.h"

namespace mesh::testing_support {

struct Png {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour_type = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> pixels;  // a palette index, or R, G and B, a pixel
  bool read = false;                 // the whole file, its chunks' CRCs and its zlib checksum good
};

// Reads the file from memory; a file libpng refuses is a test failure.
inline Png read_png_bytes(const std::string& bytes) {
  Png png;
  struct Source {
    const std::string& bytes;
    std::size_t at = 0;
  } source{bytes};
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p)) == 0) {
    png_set_read_fn(p, &source, [](png_structp reading, png_bytep data, png_size_t size) {
      auto& s = *static_cast<Source*>(png_get_io_ptr(reading));
      if (s.bytes.size() - s.at < size) png_error(reading, "the file ends early");
      std::copy_n(s.bytes.data() + s.at, size, data);
      s.at += size;
    });
    png_read_info(p, info);
    png.width = png_get_image_width(p, info);
    png.height = png_get_image_height(p, info);
    png.depth = png_get_bit_depth(p, info);
    png.colour_type = png_get_color_type(p, info);
    png_colorp palette = nullptr;
    int colours = 0;
    if (png_get_PLTE(p, info, &palette, &colours) != 0)
      for (int i = 0; i < colours; ++i) png.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
    png_set_packing(p);  // an index a byte at any depth
    png_read_update_info(p, info);
    const std::size_t row_bytes = png_get_rowbytes(p, info);
    png.pixels.resize(row_bytes * png.height);
    for (png_uint_32 y = 0; y < png.height; ++y) png_read_row(p, png.pixels.data() + y * row_bytes, nullptr);
    png_read_end(p, nullptr);  // where the image data's checksum is checked
    png.read = true;
  }
  png_destroy_read_struct(&p, &info, nullptr);
  EXPECT_TRUE(png.read) << "libpng refused the file";
  return png;
}

inline Png read_png(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return read_png_bytes(bytes);
}

// The pixels as 0x00RRGGBB, through the palette for an indexed file.
inline std::vector<std::uint32_t> rgb_pixels(const Png& png) {
  std::vector<std::uint32_t> out;
  if (png.colour_type == PNG_COLOR_TYPE_PALETTE) {
    for (const std::uint8_t i : png.pixels)
      out.push_back(i < png.palette.size() ? pack_rgb(png.palette[i]) : 0xFF000000u);
  } else {
    for (std::size_t i = 0; i + 2 < png.pixels.size(); i += 3)
      out.push_back(pack_rgb(png.pixels[i], png.pixels[i + 1], png.pixels[i + 2]));
  }
  return out;
}

}  // namespace mesh::testing_support
