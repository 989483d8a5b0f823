// The presenter: what it hands a display of the screen and of the text cursor, and that a
// display which paints the cursor's bar into its picture (as the page's canvas does) gets the
// picture under it back when the cursor moves on or goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "console/presenter.h"
#include "variants/all.h"

namespace mesh {
namespace {

// A display that keeps the picture it is handed, row by row, and paints the cursor's bar into it
// where the bar is visible.
class PaintedSurface : public Presenter::Surface {
 public:
  void make_ready(const Presenter& presenter) {
    width = presenter.picture_width();
    height = presenter.picture_height();
    placement = presenter.placement();
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  }
  void picture_changed(PictureRect area, const std::uint32_t* rows, std::size_t pitch) override {
    handed.push_back(area);
    for (int y = 0; y < area.height; ++y)
      std::copy_n(rows + static_cast<std::size_t>(y) * pitch, area.width, at(area.x, area.y + y));
  }
  void cursor_moved(const Cursor& cursor, PictureRect bar, Rgb ink) override {
    if (!cursor.visible) return;
    const std::uint32_t colour = (std::uint32_t{ink.r} << 16) | (std::uint32_t{ink.g} << 8) | ink.b;
    for (int y = bar.y; y < bar.y + bar.height; ++y)
      for (int x = bar.x; x < bar.x + bar.width; ++x) *at(x - placement.x, y - placement.y) = colour;
  }

  std::uint32_t* at(int x, int y) {
    return &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }

  std::vector<PictureRect> handed;
  int width = 0, height = 0;
  PictureRect placement;
  std::vector<std::uint32_t> pixels;
};

Screen random_screen(const ScreenMode& mode) {
  Screen screen(mode);
  std::mt19937 random(5);
  for (int y = 0; y < mode.height; ++y)
    for (int x = 0; x < mode.width; ++x)
      screen.set_pixel(static_cast<float>(x), static_cast<float>(y),
                       static_cast<std::uint8_t>(random() % mode.colours));
  return screen;
}

// The picture of the screen with no cursor, as a fresh display gets it.
std::vector<std::uint32_t> picture_of(const Screen& screen, int width, int height) {
  PaintedSurface plain;
  Presenter presenter(screen.mode(), plain);
  presenter.fit(width, height);
  plain.make_ready(presenter);
  presenter.present(screen, {});
  return plain.pixels;
}

struct Output {
  int width, height;  // the output; the picture is its largest 4:3 rectangle, centred
};

void PrintTo(const Output& o, std::ostream* os) { *os << o.width << "×" << o.height; }

class PresenterCursor : public testing::TestWithParam<Output> {};

// The bar moves along a typed line and then goes: each time the display holds the picture itself
// everywhere but under the bar where it is now.
TEST_P(PresenterCursor, ThePictureUnderTheBarComesBack) {
  for (const Variant* v : variants::all) {
    const Screen screen = random_screen(v->mode);
    const std::vector<std::uint32_t> picture = picture_of(screen, GetParam().width, GetParam().height);
    PaintedSurface surface;
    Presenter presenter(v->mode, surface);
    ASSERT_TRUE(presenter.fit(GetParam().width, GetParam().height));
    surface.make_ready(presenter);

    const Cursor steps[] = {{true, 10, 30}, {true, 10, 31}, {true, 12, 33}, {true, 25, 80}, {false, 0, 0}};
    for (const Cursor& cursor : steps) {
      surface.handed.clear();
      presenter.present(screen, cursor);
      const PictureRect bar = text_cursor_bar(v->mode, presenter.placement(), cursor.row, cursor.column);
      std::size_t wrong = 0;
      for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
          const int ox = x + surface.placement.x, oy = y + surface.placement.y;
          const bool under_bar =
              cursor.visible && ox >= bar.x && ox < bar.x + bar.width && oy >= bar.y && oy < bar.y + bar.height;
          if (!under_bar) wrong += *surface.at(x, y) != picture[static_cast<std::size_t>(y * surface.width + x)];
        }
      EXPECT_EQ(wrong, 0u) << v->name << " with the cursor at " << cursor.row << ", " << cursor.column
                           << (cursor.visible ? "" : " hidden");
    }
    // Only the picture under the bar that went is handed again, not the whole picture.
    ASSERT_FALSE(surface.handed.empty());
    EXPECT_LT(surface.handed.back().height, surface.height / 10) << v->name;
    EXPECT_LT(surface.handed.back().width, surface.width / 10) << v->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, PresenterCursor,
                         testing::Values(Output{1280, 960}, Output{1400, 1000}, Output{700, 900}, Output{640, 480}),
                         [](const auto& o) {
                           return std::to_string(o.param.width) + "x" + std::to_string(o.param.height);
                         });

// The picture of screen pixels [left, right) × [top, bottom) at 1280×960, with the blended
// picture pixel at each edge.
PictureRect picture_of_pixels(const ScreenMode& mode, int left, int top, int right, int bottom) {
  return {left * 1280 / mode.width, top * 960 / mode.height,
          (right * 1280 + mode.width - 1) / mode.width - left * 1280 / mode.width,
          (bottom * 960 + mode.height - 1) / mode.height - top * 960 / mode.height};
}

bool covers(PictureRect outer, PictureRect inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
         outer.y + outer.height >= inner.y + inner.height;
}

TEST(Presenter, HandsOnlyWhatChanged) {
  const ScreenMode mode = variants::mesh350.mode;
  Screen screen(mode);
  PaintedSurface surface;
  Presenter presenter(mode, surface);
  presenter.fit(1280, 960);
  surface.make_ready(presenter);
  EXPECT_TRUE(presenter.present(screen, {}));
  EXPECT_FALSE(presenter.present(screen, {}));  // nothing new

  // A dot: the tile around it, no more.
  screen.set_pixel(5, 100, 3);
  surface.handed.clear();
  EXPECT_TRUE(presenter.present(screen, {}));
  ASSERT_EQ(surface.handed.size(), 1u);
  const PictureRect tile = picture_of_pixels(mode, 0, 96, ShownPixels::tile_width, 96 + ShownPixels::tile_height);
  EXPECT_TRUE(covers(surface.handed[0], picture_of_pixels(mode, 5, 100, 6, 101)));
  EXPECT_TRUE(covers(tile, surface.handed[0]));
  EXPECT_EQ(surface.pixels, picture_of(screen, 1280, 960));

  // A slow drawing's frame, the dots of a column and its mirror image: two strips, nothing between.
  for (int row = 40; row < 300; row += 7) {
    screen.set_pixel(200, static_cast<float>(row), 15);
    screen.set_pixel(440, static_cast<float>(row), 15);
  }
  surface.handed.clear();
  EXPECT_TRUE(presenter.present(screen, {}));
  ASSERT_EQ(surface.handed.size(), 2u);
  for (const PictureRect& strip : surface.handed) {
    EXPECT_LE(strip.width, picture_of_pixels(mode, 192, 0, 208, 1).width);
    EXPECT_GE(strip.height, picture_of_pixels(mode, 0, 40, 1, 294).height);
  }
  EXPECT_EQ(surface.pixels, picture_of(screen, 1280, 960));

  // A display that lost its picture gets all of it again.
  presenter.forget();
  surface.handed.clear();
  EXPECT_TRUE(presenter.present(screen, {}));
  ASSERT_EQ(surface.handed.size(), 1u);
  EXPECT_EQ(surface.handed[0], (PictureRect{0, 0, 1280, 960}));
}

}  // namespace
}  // namespace mesh
