// The canvas a plot draws on: its listener hears of every batch of pixel writes (a window shows
// the growing picture and hears its keyboard there), and a listener can stop a picture.
#include "console/canvas.h"

#include <gtest/gtest.h>

#include "variants/mesh200.h"

namespace mesh {
namespace {

struct CountingSink {
  long writes = 0;
  void set_pixel(float, float, std::uint8_t) { ++writes; }
};

plot::PlotInput demonstration_one() {
  const SurfaceParameters p{true, 8, 64, 64, 70, plot::prepare_angle<plot::Single>(70)};
  return plot_input(variants::mesh200, 1, p);
}

TEST(Canvas, ItsListenerHearsOfEveryBatchOfPixelWrites) {
  CountingSink sink;
  plot::Stores counted;
  draw_demonstration<plot::Single>(1, demonstration_one(), counted, sink);

  struct Counter final : Canvas::Listener {
    std::vector<std::uint64_t> told;
    void drawn(std::uint64_t writes) override { told.push_back(writes); }
  } counter;
  constexpr std::uint32_t batch = 100;
  Screen screen(variants::mesh200.mode);
  Canvas canvas(screen, &counter, batch);
  plot::Stores stores;
  variants::mesh200.arithmetic.draw(1, demonstration_one(), stores, canvas);

  ASSERT_GT(sink.writes, 10 * static_cast<long>(batch));
  EXPECT_EQ(canvas.writes(), static_cast<std::uint64_t>(sink.writes));
  ASSERT_EQ(counter.told.size(), static_cast<std::size_t>(sink.writes) / batch);
  for (std::size_t i = 0; i < counter.told.size(); ++i) EXPECT_EQ(counter.told[i], (i + 1) * batch);
}

TEST(Canvas, AListenerCanStopAPicture) {
  struct Stop {};
  struct Stopper final : Canvas::Listener {
    void drawn(std::uint64_t) override { throw Stop{}; }
  } stopper;
  Screen screen(variants::mesh200.mode);
  Canvas canvas(screen, &stopper);
  plot::Stores stores;
  EXPECT_THROW(variants::mesh200.arithmetic.draw(1, demonstration_one(), stores, canvas), Stop);
}

}  // namespace
}  // namespace mesh
