#include "tools/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "console/palette.h"

namespace mesh {

bool write_indexed_png(const std::filesystem::path& path, const Screen& screen) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;

  std::vector<png_color> colours;
  for (const Rgb& c : palette(screen.mode().colours)) colours.push_back({c.r, c.g, c.b});
  std::vector<png_const_bytep> rows;
  for (int y = 0; y < screen.height(); ++y)
    rows.push_back(screen.pixels().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width()));

  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(screen.width()), static_cast<png_uint_32>(screen.height()), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(rows.size()));
    png_write_end(png, info);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::filesystem::remove(path);
  return ok;
}

}  // namespace mesh
