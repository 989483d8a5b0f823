// The screen as the window shows it: the 4:3 rectangle, crisp and even pixels at any size, and
// partial updates that agree with a whole new picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "console/display_scale.h"
#include "variants/mesh200.h"
#include "variants/mesh350.h"
#include "variants/meshsolo.h"

namespace mesh {

void PrintTo(const PictureRect& r, std::ostream* os) {
  *os << r.width << "×" << r.height << " at " << r.x << ", " << r.y;
}

namespace {

struct RectCase {
  int width, height;
  PictureRect expected;
};

TEST(PictureRect, IsTheLargestCentredFourToThree) {
  const RectCase cases[] = {
      {1280, 960, {0, 0, 1280, 960}},      // exactly 4:3
      {1280, 1024, {0, 32, 1280, 960}},    // taller: bars above and below
      {1920, 1080, {240, 0, 1440, 1080}},  // wider: bars left and right
      {1000, 1000, {0, 125, 1000, 750}},
      {641, 480, {0, 0, 640, 480}},  // the odd column left over goes to the right
      {3, 1, {1, 0, 1, 1}},
      {0, 480, {}},
  };
  for (const RectCase& c : cases) EXPECT_EQ(picture_rect(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

Screen random_screen(const ScreenMode& mode, unsigned seed) {
  Screen screen(mode);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> colour(0, mode.colours - 1);
  for (int y = 0; y < mode.height; ++y)
    for (int x = 0; x < mode.width; ++x)
      screen.set_pixel(static_cast<float>(x), static_cast<float>(y), static_cast<std::uint8_t>(colour(random)));
  return screen;
}

std::uint32_t at(const DisplayImage& image, int x, int y) {
  return image
      .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)];
}

struct SizeCase {
  const Variant* variant;
  int width, height;
};

// Wherever a picture pixel lies wholly inside one screen pixel it has exactly that pixel's colour;
// at twice the size or more, the centre of every screen pixel is such a place.
TEST(DisplayImage, ShowsEveryScreenPixelInItsOwnColour) {
  const SizeCase cases[] = {
      {&variants::mesh200, 1280, 960},  {&variants::mesh350, 1280, 960},  {&variants::meshsolo, 1280, 960},
      {&variants::mesh200, 1920, 1440}, {&variants::mesh350, 1400, 1080}, {&variants::meshsolo, 1920, 1080},
  };
  for (const SizeCase& c : cases) {
    const Screen screen = random_screen(c.variant->mode, 7);
    const DisplayImage image = display_image(screen, c.width, c.height);
    const PictureRect r = picture_rect(c.width, c.height);
    const auto colours = palette(c.variant->mode.colours);
    std::size_t wrong = 0;
    for (int y = 0; y < screen.height(); ++y) {
      for (int x = 0; x < screen.width(); ++x) {
        const int px = r.x + static_cast<int>((2 * x + 1) * std::int64_t{r.width} / (2 * screen.width()));
        const int py = r.y + static_cast<int>((2 * y + 1) * std::int64_t{r.height} / (2 * screen.height()));
        wrong += at(image, px, py) != pack_rgb(colours[screen.pixel(x, y)]);
      }
    }
    EXPECT_EQ(wrong, 0u) << c.variant->name << " at " << c.width << "x" << c.height;
  }
}

TEST(DisplayImage, AtItsOwnSizeIsTheScreenItself) {
  const Screen screen = random_screen(variants::meshsolo.mode, 3);
  const DisplayImage image = display_image(screen, 640, 480);
  const auto colours = palette(16);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(at(image, x, y), pack_rgb(colours[screen.pixel(x, y)])) << x << "," << y;
}

TEST(DisplayImage, LeavesTheBorderBlack) {
  Screen screen(variants::mesh350.mode);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) screen.set_pixel(static_cast<float>(x), static_cast<float>(y), 15);
  const DisplayImage image = display_image(screen, 1920, 1080);  // picture at x 240..1679
  const std::uint32_t white = 0xFFFFFF;
  for (const int y : {0, 540, 1079}) {
    EXPECT_EQ(at(image, 239, y), 0u);
    EXPECT_EQ(at(image, 240, y), white);
    EXPECT_EQ(at(image, 1679, y), white);
    EXPECT_EQ(at(image, 1680, y), 0u);
  }
}

// Each screen row of the 640×200 screen is 4.8 picture rows tall at 960 rows: repeating rows would
// make them 4 or 5 rows tall. Here every row carries the same weight, and the blend between two
// rows is at most one picture row on each side.
TEST(ScreenScaler, MakesEveryRowEquallyTallAndCrisp) {
  const ScreenMode mode = variants::mesh200.mode;
  ScreenScaler scaler(mode.width, mode.height, 1280, 960, palette(2));
  std::vector<std::uint32_t> out(1280 * 960);
  for (int row = 0; row < mode.height; ++row) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(mode.width * mode.height), 0);
    std::fill_n(pixels.begin() + row * mode.width, mode.width, std::uint8_t{1});
    const auto [first, last] = scaler.picture_rows(std::max(row - 1, 0), std::min(row + 2, mode.height));
    std::fill(out.begin(), out.end(), 0u);
    scaler.scale(pixels, first, last, &out[static_cast<std::size_t>(first) * 1280], 1280);
    int weight = 0;
    int blended = 0;
    for (int y = first; y < last; ++y) {
      const int level = static_cast<int>(out[static_cast<std::size_t>(y) * 1280 + 640] & 0xFF);
      weight += level;
      blended += level != 0 && level != 255;
    }
    EXPECT_NEAR(weight, 255.0 * 960 / 200, 2) << "row " << row;
    EXPECT_LE(blended, 2) << "row " << row;
  }
}

// The window rescales only the screen rows that changed; the rows it rescales must come out as a
// whole new picture would have them, blended edges included.
TEST(ScreenScaler, RescalingChangedRowsGivesTheWholeNewPicture) {
  const ScreenMode mode = variants::mesh350.mode;
  Screen screen = random_screen(mode, 11);
  const int width = 1280, height = 960;
  ScreenScaler scaler(mode.width, mode.height, width, height, palette(16));
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(width * height));
  scaler.scale(screen.pixels(), 0, height, picture.data(), width);

  for (int y = 100; y < 114; ++y)  // one text row's worth
    for (int x = 0; x < mode.width; ++x) screen.set_pixel(static_cast<float>(x), static_cast<float>(y), 14);
  const auto [first, last] = scaler.picture_rows(100, 114);
  scaler.scale(screen.pixels(), first, last, &picture[static_cast<std::size_t>(first * width)], width);

  const DisplayImage whole = display_image(screen, width, height);
  EXPECT_EQ(picture, whole.pixels);
}

TEST(ScreenScaler, ShrinksByAveraging) {
  Screen screen(variants::meshsolo.mode);  // a checkerboard of white and black
  for (int y = 0; y < 480; ++y)
    for (int x = (y % 2); x < 640; x += 2) screen.set_pixel(static_cast<float>(x), static_cast<float>(y), 15);
  const DisplayImage image = display_image(screen, 320, 240);
  for (const std::uint32_t p : image.pixels) ASSERT_EQ(p, 0x808080u);
}

// The scaler works out only what the pixels of colours other than 0 reach. Colour 0 is what it
// leaves out, so the same screen with every colour number one higher (and the palette moved up
// with it) makes it work out every picture pixel: the two pictures must be the same. One scaler
// each, for a row of screens (sparse dots, a blank screen, dense noise, a picture), whole, some
// rows and a rectangle, larger and smaller, and in both pixel formats, with a colour 0 that is not black.
TEST(ScreenScaler, LeavingOutColourZeroChangesNothing) {
  const ScreenMode mode = variants::mesh350.mode;
  std::vector<Screen> screens;
  std::mt19937 random(5);
  for (const int density : {40, 7, 0, 1}) {  // one pixel in so many of another colour (0: none)
    Screen s(mode);
    for (int y = 0; y < mode.height; ++y)
      for (int x = 0; x < mode.width; ++x)
        if (density != 0 && random() % static_cast<unsigned>(density) == 0)
          s.set_pixel(static_cast<float>(x), static_cast<float>(y), static_cast<std::uint8_t>(1 + random() % 14));
    screens.push_back(s);
  }
  const std::vector<Rgb> colours = {{9, 40, 90}, {255, 255, 255}, {200, 120, 0}, {0, 0, 0},  {1, 2, 3},  {70, 0, 70},
                                    {0, 99, 0},  {3, 3, 200},     {90, 90, 90},  {10, 0, 0}, {0, 0, 10}, {50, 60, 70},
                                    {80, 1, 1},  {1, 80, 1},      {1, 1, 80},    {255, 0, 0}};
  std::vector<Rgb> moved = {{123, 45, 67}};  // a colour that no pixel of the moved screens has
  moved.insert(moved.end(), colours.begin(), colours.end());
  for (const auto format : {ScreenScaler::PixelFormat::xrgb, ScreenScaler::PixelFormat::rgba_bytes}) {
    for (const auto& [width, height] : {std::pair{848, 636}, std::pair{1301, 977}, std::pair{333, 250}}) {
      ScreenScaler sparse(mode.width, mode.height, width, height, colours, format);
      ScreenScaler full(mode.width, mode.height, width, height, moved, format);
      for (std::size_t n = 0; n < screens.size(); ++n) {
        Screen up(mode);
        for (int y = 0; y < mode.height; ++y)
          for (int x = 0; x < mode.width; ++x)
            up.set_pixel(static_cast<float>(x), static_cast<float>(y),
                         static_cast<std::uint8_t>(screens[n].pixel(x, y) + 1));
        // The whole picture, some of its rows, and a rectangle in its middle, which is also that
        // part of the whole picture.
        std::vector<std::uint32_t> whole;
        for (const PictureRect area : {PictureRect{0, 0, width, height}, PictureRect{0, height / 3, width, height / 6},
                                       PictureRect{width / 4 + 1, height / 3, width / 3, height / 5}}) {
          std::vector<std::uint32_t> a(static_cast<std::size_t>(area.width * area.height)), b(a.size());
          const auto pitch = static_cast<std::size_t>(area.width);
          sparse.scale(screens[n].pixels(), area, a.data(), pitch);
          full.scale(up.pixels(), area, b.data(), pitch);
          const std::string where = "screen " + std::to_string(n) + " at " + std::to_string(width) + "x" +
                                    std::to_string(height) + ", area " + testing::PrintToString(area);
          EXPECT_EQ(a, b) << where;
          if (whole.empty()) whole = a;
          for (int y = 0; y < area.height; ++y) {
            const auto from = whole.begin() + (area.y + y) * width + area.x;
            ASSERT_TRUE(std::equal(from, from + area.width, a.begin() + y * area.width)) << where << ", row " << y;
          }
        }
      }
    }
  }
}

// A display scales again only the screen rows that changed since it last showed the screen.
std::vector<PictureRect> changed(ShownPixels& shown, const Screen& screen) {
  const std::span<const PictureRect> parts = shown.update(screen);
  return {parts.begin(), parts.end()};
}

TEST(ShownPixels, TellsTheTilesThatChanged) {
  Screen screen(variants::mesh200.mode);
  ShownPixels shown;
  using Rects = std::vector<PictureRect>;
  EXPECT_EQ(changed(shown, screen), (Rects{{0, 0, 640, 200}}));  // nothing shown yet: all of it
  EXPECT_EQ(changed(shown, screen), Rects{});
  // Two dots: the tile of each (16 × 8 pixels).
  screen.set_pixel(5, 17, 1);
  screen.set_pixel(600, 42, 1);
  EXPECT_EQ(changed(shown, screen), (Rects{{0, 16, 16, 8}, {592, 40, 16, 8}}));
  EXPECT_EQ(changed(shown, screen), Rects{});
  screen.set_pixel(5, 17, 0);  // back as it was before: a change all the same
  EXPECT_EQ(changed(shown, screen), (Rects{{0, 16, 16, 8}}));
  // A line along a row: its tiles side by side in one; a line down a column: one strip of the
  // bands it crosses; the bottom band is shorter.
  for (int x = 20; x < 60; ++x) screen.set_pixel(static_cast<float>(x), 100, 1);
  for (int y = 150; y < 200; ++y) screen.set_pixel(300, static_cast<float>(y), 1);
  EXPECT_EQ(changed(shown, screen), (Rects{{16, 96, 48, 8}, {288, 144, 16, 56}}));
  shown.forget();
  EXPECT_EQ(changed(shown, screen), (Rects{{0, 0, 640, 200}}));
}

}  // namespace
}  // namespace mesh
