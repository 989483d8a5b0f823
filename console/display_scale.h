#pragma once
// The screen as a monitor shows it. The period monitor showed every graphics mode on the same
// 4:3 picture, so a 640×200 screen has pixels 2.4 times as tall as they are wide, a 640×350 one
// 1.37 times, and a 640×480 one square pixels. These functions turn the indexed screen into an
// RGB picture of any size with that shape; the window and anything that saves "the screen as the
// window shows it" use them alike.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "console/palette.h"
#include "console/screen.h"

namespace mesh {

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureRect&) const = default;
};

// The largest rectangle of the 4:3 shape inside an output of the given size, centred; the rest of
// the output is a black border (left and right of a wide output, above and below a tall one).
PictureRect picture_rect(int output_width, int output_height);

// The text cursor as it is drawn over the picture: the two bottom pixel rows of the text cell at
// (row, column), counted from 1, in the picture rectangle `picture`, at least a pixel each way.
PictureRect text_cursor_bar(const ScreenMode& mode, PictureRect picture, int row, int column);

// A picture pixel as 0x00RRGGBB, from channels of 0 to 255.
constexpr std::uint32_t pack_rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }
constexpr std::uint32_t pack_rgb(Rgb c) { return pack_rgb(c.r, c.g, c.b); }

// Resamples the screen to a picture of a given size. Each picture pixel is the average colour of
// the part of the screen it covers. Enlarged, every screen pixel becomes a block of solid picture
// pixels with at most one blended row or column at its edges, so the picture stays crisp at any
// size, and every screen row is equally tall (no rows of 4 and 5 pixels, as repeating rows gives).
// The work follows the pixels of colours other than 0 (a picture is dots on black): the rest of
// the picture is colour 0's, filled at once.
class ScreenScaler {
 public:
  // How a picture pixel's 32 bits hold its colour.
  enum class PixelFormat {
    xrgb,        // 0x00RRGGBB
    rgba_bytes,  // the bytes R, G, B and an opaque alpha, in little-endian memory (a canvas)
  };

  // The screen's colour numbers stand for the colours of `palette`; a number beyond its end takes
  // its last colour.
  ScreenScaler(int screen_width, int screen_height, int picture_width, int picture_height, std::span<const Rgb> palette,
               PixelFormat format = PixelFormat::xrgb);

  // The picture rows [first, last) to which the screen rows [first_row, last_row) contribute, and
  // the same of columns.
  std::pair<int, int> picture_rows(int first_row, int last_row) const;
  std::pair<int, int> picture_columns(int first_column, int last_column) const;

  // Writes the picture rows [first, last) of the screen's `pixels` (colour numbers, row by row):
  // picture row r goes to out + (r - first) * pitch.
  void scale(std::span<const std::uint8_t> pixels, int first, int last, std::uint32_t* out, std::size_t pitch);
  // Writes the rectangle `area` of the picture (inside it): its pixel (x, y) goes to
  // out + (y - area.y) * pitch + (x - area.x).
  void scale(std::span<const std::uint8_t> pixels, PictureRect area, std::uint32_t* out, std::size_t pitch);

 private:
  // For each output index, the source indices [first, first + count) and their weights, which
  // add up to `weight_one` for every output index.
  struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::size_t> offset;  // where the output index's weights start in `weights`
    std::vector<std::uint32_t> weights;
  };
  static constexpr std::uint32_t weight_one = 256;
  static Taps taps(int source_size, int output_size);

  // A run of picture columns [first, last).
  struct Span {
    int first, last;
  };

  // A picture pixel of these channels (0 to 255) in the picture's format.
  std::uint32_t pixel(std::uint32_t r, std::uint32_t g, std::uint32_t b) const {
    return format_ == PixelFormat::xrgb ? pack_rgb(r, g, b) : 0xFF000000u | (b << 16) | (g << 8) | r;
  }

  int screen_width_, screen_height_, picture_width_, picture_height_;
  PixelFormat format_;
  std::array<std::array<std::uint32_t, 3>, 256> channels_{};  // of every colour number
  std::array<std::uint32_t, 256> solid_{};                    // every colour number's colour
  Taps columns_, rows_;
  // For each screen column, the picture columns it contributes to: [reach_first_, reach_last_).
  std::vector<int> reach_first_, reach_last_;
  std::vector<std::uint16_t> across_;          // screen rows scaled across: 3 channels a picture column
  std::vector<std::uint32_t> across_colours_;  // the same rows as finished colours
  // Most of a screen is colour 0 (the pictures are dots on black): each row across is colour 0's
  // everywhere but in these spans of picture columns, which a pixel of another colour reaches.
  std::vector<std::vector<Span>> across_spans_;
  std::vector<Span> merged_;  // the spans of the rows that one picture row blends
};

// What a display has of the screen: a copy of the pixels it shows, so that it can scale again
// only the parts that changed.
class ShownPixels {
 public:
  // The screen is compared in tiles of so many pixels.
  static constexpr int tile_width = 16;
  static constexpr int tile_height = 8;

  // The rectangles of the screen, in its pixels, that differ from what is shown (the whole screen
  // after forget()), none where nothing does; what is shown is the screen's from now on. Each
  // covers changed tiles side by side in a band of tile_height rows, and the same tiles of the
  // bands below it as far as they changed too: a dot drawn is a tile, a typed digit a row of
  // them, the growing column of a slow drawing a strip.
  std::span<const PictureRect> update(const Screen& screen);
  // The display has lost what it showed (a new size, an uncovered window): all of it is new.
  void forget() { pixels_.clear(); }

 private:
  std::vector<std::uint8_t> pixels_;
  std::vector<PictureRect> changed_;
  std::vector<std::uint8_t> tiles_;             // of one band: whether each tile changed
  std::vector<std::size_t> open_, still_open_;  // the rectangles that reach the band's top, and its bottom
};

// A whole output: the screen in its 4:3 rectangle, black around it.
struct DisplayImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// The screens of one mode as a window of a fixed size shows them, screen after screen in the same
// memory.
class DisplayCamera {
 public:
  DisplayCamera(const ScreenMode& mode, int output_width, int output_height);
  // The screen's picture, until the next one is taken.
  const DisplayImage& take(const Screen& screen);
  DisplayImage image() && { return std::move(image_); }

 private:
  PictureRect rect_;
  std::optional<ScreenScaler> scaler_;  // none for an output without pixels
  DisplayImage image_;
};

// The screen as a window of width × height shows it.
DisplayImage display_image(const Screen& screen, int output_width, int output_height);

}  // namespace mesh
