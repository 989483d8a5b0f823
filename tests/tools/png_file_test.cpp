// The PNG files of screens and pictures, read back with libpng (every CRC and the zlib checksum
// checked), and the screens' image data against zlib's own stream of the same rows.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/tools/png_reading.h"
#include "tools/png_file.h"
#include "variants/mesh200.h"
#include "variants/mesh350.h"

namespace mesh {
namespace {

using testing_support::read_png_bytes;
using testing_support::rgb_pixels;

// A picture of `colours` colours: rows of runs of one colour, each row repeated or a little
// changed from the one above, as an enlarged screen is, with scattered dots between.
DisplayImage picture_of(int width, int height, int colours, unsigned seed) {
  std::mt19937 random(seed);
  DisplayImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  // Distinct colours: an odd factor is one to one on 24 bits.
  const auto colour = [](int i) { return static_cast<std::uint32_t>(i) * 0x9E3779B1u & 0xFFFFFFu; };
  std::vector<std::uint32_t> row(static_cast<std::size_t>(width), colour(0));
  for (int y = 0; y < height; ++y) {
    if (random() % 3 != 0) {
      for (int n = 1 + static_cast<int>(random() % 6); n > 0; --n) {
        const int at = static_cast<int>(random() % static_cast<unsigned>(width));
        const int run = 1 + static_cast<int>(random() % 9);
        const std::uint32_t c = colour(static_cast<int>(random() % static_cast<unsigned>(colours)));
        for (int x = at; x < std::min(width, at + run); ++x) row[static_cast<std::size_t>(x)] = c;
      }
    }
    std::copy(row.begin(), row.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  for (int i = 0; i < colours; ++i) image.pixels[static_cast<std::size_t>(i)] = colour(i);  // each at least once
  return image;
}

struct PictureCase {
  const char* name;
  int width, height, colours;
  int depth, colour_type;
};

TEST(PngEncoder, PicturesKeepTheirPixelsAtTheFewestBitsTheirColoursNeed) {
  const PictureCase cases[] = {
      {"two colours, a width that leaves a part byte", 13, 7, 2, 1, PNG_COLOR_TYPE_PALETTE},
      {"four colours", 30, 9, 4, 2, PNG_COLOR_TYPE_PALETTE},
      {"sixteen colours, an odd width", 101, 40, 16, 4, PNG_COLOR_TYPE_PALETTE},
      {"seventeen colours", 64, 64, 17, 8, PNG_COLOR_TYPE_PALETTE},
      {"256 colours", 300, 200, 256, 8, PNG_COLOR_TYPE_PALETTE},
      {"257 colours", 300, 200, 257, 8, PNG_COLOR_TYPE_RGB},
      {"a large picture: more than a MiB to compress", 1280, 960, 81, 8, PNG_COLOR_TYPE_PALETTE},
      {"a large picture of many colours", 1024, 700, 5000, 8, PNG_COLOR_TYPE_RGB},
      {"one pixel", 1, 1, 1, 1, PNG_COLOR_TYPE_PALETTE},
  };
  PngEncoder encoder;  // one for all of them: nothing of one file may stay in the next
  unsigned seed = 1;
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplayImage image = picture_of(c.width, c.height, c.colours, seed++);
    const std::string bytes = encoder.picture(image);
    const testing_support::Png png = read_png_bytes(bytes);
    ASSERT_TRUE(png.read);
    EXPECT_EQ(png.width, static_cast<png_uint_32>(c.width));
    EXPECT_EQ(png.height, static_cast<png_uint_32>(c.height));
    EXPECT_EQ(png.depth, c.depth);
    EXPECT_EQ(png.colour_type, c.colour_type);
    if (c.colour_type == PNG_COLOR_TYPE_PALETTE) {
      EXPECT_EQ(png.palette.size(), static_cast<std::size_t>(c.colours));
    }
    EXPECT_TRUE(rgb_pixels(png) == image.pixels);
    EXPECT_EQ(bytes, picture_png(image)) << "a used encoder writes what a new one does";
  }
  EXPECT_THROW(encoder.picture(DisplayImage{}), std::invalid_argument);
}

// The rows of a screen's file, packed and unfiltered as the file has them: each pixel at `bits`
// bits, the first in the high bits.
std::vector<std::uint8_t> packed_rows(const Screen& screen, int bits) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < screen.height(); ++y) {
    rows.push_back(0);
    int filled = 8;
    for (int x = 0; x < screen.width(); ++x) {
      if (filled == 8) {
        rows.push_back(0);
        filled = 0;
      }
      filled += bits;
      rows.back() = static_cast<std::uint8_t>(rows.back() | screen.pixel(x, y) << (8 - filled));
    }
  }
  return rows;
}

// zlib's own stream of the bytes at the screens' settings, header and checksum its own: what
// pako writes too.
std::string zlib_runs(const std::vector<std::uint8_t>& bytes) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_RLE), Z_OK);
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The file's image data: the contents of its IDAT chunks.
std::string image_data(const std::string& file) {
  std::string data;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(file[i])); };
    const std::size_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    if (file.compare(at + 4, 4, "IDAT") == 0) data += file.substr(at + 8, length);
    at += 12 + length;
  }
  return data;
}

TEST(PngEncoder, ScreensAreTheirColourNumbersCompressedAsZlibDoes) {
  PngEncoder encoder;
  for (const Variant* variant : {&variants::mesh200, &variants::mesh350}) {
    SCOPED_TRACE(std::string(variant->name));
    const int colours = variant->mode.colours;
    const int bits = colours == 2 ? 1 : 4;
    Screen screen(variant->mode);
    std::mt19937 random(7);
    screen.print("Dot density? 32");
    for (int i = 0; i < 5000; ++i)  // dots, and a few runs of them
      screen.set_pixel(static_cast<float>(random() % 640),
                       static_cast<float>(random() % static_cast<unsigned>(variant->mode.height)),
                       static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours)));
    for (int x = 100; x < 400; ++x) screen.set_pixel(static_cast<float>(x), 20.0f, screen.foreground());

    const std::string bytes = encoder.indexed(screen);
    const testing_support::Png png = read_png_bytes(bytes);
    ASSERT_TRUE(png.read);
    EXPECT_EQ(png.depth, bits);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    const std::span<const Rgb> expected = palette(colours);
    ASSERT_EQ(png.palette.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(pack_rgb(png.palette[i]), pack_rgb(expected[i])) << i;
    EXPECT_TRUE(png.pixels == screen.pixels());
    EXPECT_TRUE(image_data(bytes) == zlib_runs(packed_rows(screen, bits))) << "not zlib's stream of the rows";
  }
}

}  // namespace
}  // namespace mesh
