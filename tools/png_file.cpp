#include "tools/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "console/palette.h"

namespace mesh {
namespace {

struct PngImage {
  png_uint_32 width, height;
  int colour_type;
  std::vector<png_color> palette;  // for an indexed image
  std::vector<png_const_bytep> rows;
};

bool write_png(const std::filesystem::path& path, const PngImage& image) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, image.colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty())
      png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(image.rows.data()), static_cast<png_uint_32>(image.rows.size()));
    png_write_end(png, info);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::filesystem::remove(path);
  return ok;
}

}  // namespace

bool write_indexed_png(const std::filesystem::path& path, const Screen& screen) {
  PngImage image{static_cast<png_uint_32>(screen.width()), static_cast<png_uint_32>(screen.height()),
                 PNG_COLOR_TYPE_PALETTE, {}, {}};
  for (const Rgb& c : palette(screen.mode().colours)) image.palette.push_back({c.r, c.g, c.b});
  for (int y = 0; y < screen.height(); ++y)
    image.rows.push_back(screen.pixels().data() +
                         static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width()));
  return write_png(path, image);
}

bool write_rgb_png(const std::filesystem::path& path, const DisplayImage& picture) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  const auto width = static_cast<std::size_t>(picture.width);
  std::vector<png_byte> bytes;
  bytes.reserve(picture.pixels.size() * 3);
  for (const std::uint32_t p : picture.pixels) {
    bytes.push_back(static_cast<png_byte>(p >> 16));
    bytes.push_back(static_cast<png_byte>(p >> 8));
    bytes.push_back(static_cast<png_byte>(p));
  }
  PngImage image{static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 PNG_COLOR_TYPE_RGB, {}, {}};
  for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y)
    image.rows.push_back(bytes.data() + y * width * 3);
  return write_png(path, image);
}

}  // namespace mesh
