#include "tools/png_file.h"

#include <png.h>
#include <zlib.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "console/palette.h"
#include "tools/whole_files.h"

namespace mesh {
namespace {

struct PngImage {
  png_uint_32 width, height;
  int colour_type;
  std::vector<png_color> palette;  // for an indexed image
  std::vector<png_const_bytep> rows;
};

// The compression of the RGB pictures. A window's picture of the screen is at least twice as tall
// as the screen at the usual sizes, so most rows are the one above them again (the Up filter makes
// them all zeros) and the others are best left unfiltered. Trying only those two filters, at zlib
// level 7 with its default strategy, writes these pictures a quarter faster than libpng's defaults
// (every filter, level 6, the filtered strategy) and no file larger. The indexed screens keep
// libpng's defaults (no filter, level 6): every quicker setting made some of them larger.
void compress_rgb(png_structp png) {
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_UP);
  png_set_compression_level(png, 7);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
}

// libpng is C: nothing may be thrown through it, so a failure to grow the bytes is a png_error.
void append(png_structp png, png_bytep data, png_size_t size) {
  auto& bytes = *static_cast<std::string*>(png_get_io_ptr(png));
  try {
    bytes.append(reinterpret_cast<const char*>(data), size);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}
void flush(png_structp) {}
// Quiet: the caller says what went wrong, in one line.
[[noreturn]] void stop(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignore(png_structp, png_const_charp) {}

// False when libpng stopped with an error.
bool write_image(png_structp png, png_infop info, const PngImage& image, std::string& bytes) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &bytes, append, flush);
  if (image.colour_type == PNG_COLOR_TYPE_RGB) compress_rgb(png);
  png_set_IHDR(png, info, image.width, image.height, 8, image.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!image.palette.empty())
    png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(image.rows.data()), static_cast<png_uint_32>(image.rows.size()));
  png_write_end(png, info);
  return true;
}

std::string encode(const PngImage& image) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stop, ignore);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool ok = info != nullptr && write_image(png, info, image, bytes);
  png_destroy_write_struct(&png, &info);
  // The images are well formed, so the only way libpng fails on them is a lack of memory.
  if (!ok) throw std::bad_alloc();
  return bytes;
}

}  // namespace

std::string indexed_png(const Screen& screen) {
  return indexed_png(screen.width(), screen.height(), screen.pixels(), palette(screen.mode().colours));
}

std::string indexed_png(int width, int height, std::span<const std::uint8_t> pixels, std::span<const Rgb> colours) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::invalid_argument("an indexed picture needs width × height pixels");
  PngImage image{static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), PNG_COLOR_TYPE_PALETTE, {}, {}};
  for (const Rgb& c : colours) image.palette.push_back({c.r, c.g, c.b});
  for (int y = 0; y < height; ++y)
    image.rows.push_back(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
  return encode(image);
}

std::string rgb_png(const DisplayImage& picture) {
  if (picture.width <= 0 || picture.height <= 0) throw std::invalid_argument("an empty picture has no PNG file");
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
  return encode(image);
}

bool write_rgb_png(const std::filesystem::path& path, const DisplayImage& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  return !write_whole_files({{path, rgb_png(image)}});
}

}  // namespace mesh
