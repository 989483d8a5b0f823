// The screen tells its drawing watcher of every batch of pixel writes (the window refreshes and
// hears the keyboard there), a copy of the screen tells nobody, and a watcher can stop a picture.
#include <gtest/gtest.h>

#include "builds/mesh200.h"

namespace mesh {
namespace {

struct Counter final : Screen::DrawingWatcher {
  int calls = 0;
  void drawing() override { ++calls; }
};

struct CountingSink {
  long writes = 0;
  void set_pixel(float, float, std::uint8_t) { ++writes; }
};

plot::PlotInput demonstration_one() {
  const SurfaceParameters p{true, 8, 64, 70, plot::prepare_angle<float>(70)};
  return plot_input(builds::mesh200, 1, p);
}

TEST(DrawingWatcher, HearsOfEveryBatchOfPixelWrites) {
  CountingSink sink;
  plot::Stores counted;
  plot::draw_picture<float>(1, demonstration_one(), counted, sink);

  Screen screen(builds::mesh200.mode);
  Counter counter;
  screen.set_drawing_watcher(&counter);
  plot::Stores stores;
  builds::mesh200.draw(1, demonstration_one(), stores, screen);
  ASSERT_GT(sink.writes, 10 * static_cast<long>(Screen::pixels_per_watch));
  EXPECT_EQ(counter.calls, sink.writes / Screen::pixels_per_watch);

  const int before = counter.calls;
  Screen copy = screen;  // nobody's
  for (std::uint32_t i = 0; i < 2 * Screen::pixels_per_watch; ++i) copy.set_pixel(0, 0, 1);
  EXPECT_EQ(counter.calls, before);
  screen.set_drawing_watcher(nullptr);
  for (std::uint32_t i = 0; i < 2 * Screen::pixels_per_watch; ++i) screen.set_pixel(0, 0, 1);
  EXPECT_EQ(counter.calls, before);
}

TEST(DrawingWatcher, CanStopAPicture) {
  struct Stop {};
  struct Stopper final : Screen::DrawingWatcher {
    void drawing() override { throw Stop{}; }
  } stopper;
  Screen screen(builds::mesh200.mode);
  screen.set_drawing_watcher(&stopper);
  plot::Stores stores;
  EXPECT_THROW(builds::mesh200.draw(1, demonstration_one(), stores, screen), Stop);
}

}  // namespace
}  // namespace mesh
