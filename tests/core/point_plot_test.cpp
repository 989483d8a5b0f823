// The point plot: projected heights and the two horizon tests, in both forms.
#include "plot/point_plot.h"

#include <gtest/gtest.h>

#include "tests/core/support.h"

namespace mesh::plot {
namespace {

using testing_support::RecordingSink;
using testing_support::SetPixel;

// Seen from the side (sin θ = 1, cos θ = 0), so that q = floor(30·z + 0.5).
PlotInput side_view(float horizon_start = 200) {
  PlotInput in{};
  in.sin_theta = 1;
  in.cos_theta = 0;
  in.profile = {upright(30), 30, 100, horizon_start, yellow};
  in.lower_colour = 14;
  in.upper_colour = 15;
  return in;
}

// One point through the paired or the single form.
template <class Plot>
void paired(Plot& plot, float h, float y, float z) {
  plot.paired_run(h, 1, [&](int) { return std::pair{y, z}; });
}
template <class Plot>
void single(Plot& plot, float h, float y, float z) {
  plot.single_run(h, 1, [&](int) { return std::pair{y, z}; });
}

TEST(ProjectedHeight, FloorsTheScaledSumPlusAHalf) {
  PlotInput in = side_view();
  RecordingSink sink;
  PointPlot<float, RecordingSink> plot(in, sink);
  EXPECT_EQ(plot.projected_height(0, 0.5f), 15);
  EXPECT_EQ(plot.projected_height(0, -3.99f), -120);   // floor(−119.2)
  EXPECT_EQ(plot.projected_height(0, -0.0166f), 0);    // floor(0.002)
  EXPECT_EQ(plot.projected_height(0, -0.01667f), -1);  // floor(−0.0001): not truncated towards 0
  in.sin_theta = 0.9396923f;
  in.cos_theta = 0.3420210f;
  PointPlot<float, RecordingSink> tilted(in, sink);
  EXPECT_EQ(tilted.projected_height(0, -0.7394149f), -21);  // (0·cos + z·sin)·30 + 0.5 ≈ −20.34
  EXPECT_EQ(tilted.projected_height(0, 1.5f), 42);
  EXPECT_EQ(tilted.projected_height(-4, 0.0f), -41);
}

// A sequence of heights through one pass and the pixels each one sets.
TEST(PointPlot, PairedFormAndItsHorizons) {
  RecordingSink sink;
  PointPlot<float, RecordingSink> plot(side_view(), sink);
  plot.start_pass();
  const auto after = [&](float z) {
    sink.calls.clear();
    paired(plot, -120, 0, z);
    return sink.calls;
  };
  using V = std::vector<SetPixel>;
  // The first point passes both tests: its pair is set twice, lower colour first.
  EXPECT_EQ(after(0.5f), (V{{200, 85, 14}, {440, 85, 14}, {200, 85, 15}, {440, 85, 15}}));
  EXPECT_EQ(after(0.5f), V{});                                   // the same point again: nothing
  EXPECT_EQ(after(1.0f), (V{{200, 70, 15}, {440, 70, 15}}));     // above the upper horizon
  EXPECT_EQ(after(0.7f), V{});                                   // between the horizons
  EXPECT_EQ(after(0.0f), (V{{200, 100, 14}, {440, 100, 14}}));   // below the lower horizon
  EXPECT_EQ(after(0.0f), V{});                                   // equal to it: the test is strict
  EXPECT_EQ(after(1.0f), V{});                                   // equal to the upper one
  EXPECT_EQ(after(-5.0f), (V{{200, 250, 14}, {440, 250, 14}}));  // off the screen, yet ...
  EXPECT_EQ(after(-4.0f), V{});                                  // ... the lower horizon moved
  plot.start_pass();
  EXPECT_EQ(after(0.7f).size(), 4u);  // a new pass has fresh horizons
}

TEST(PointPlot, SingleFormSetsOnePixelPerTest) {
  RecordingSink sink;
  PointPlot<float, RecordingSink> plot(side_view(), sink);
  plot.start_pass();
  single(plot, -125, 0, 0.5f);
  single(plot, -125, 0, 1.0f);
  single(plot, -125, 0, 0.0f);
  EXPECT_EQ(sink.calls, (std::vector<SetPixel>{{195, 85, 14}, {195, 85, 15}, {195, 70, 15}, {195, 100, 14}}));
}

// With a horizon start of 100, a first point at q ≤ −100 passes only the lower test and one at
// q ≥ 100 only the upper test.
TEST(PointPlot, AFirstPointBeyondTheHorizonStartIsSetOnce) {
  RecordingSink sink;
  PointPlot<float, RecordingSink> plot(side_view(100), sink);
  plot.start_pass();
  single(plot, 0, 0, -4.0f);
  EXPECT_EQ(sink.calls, (std::vector<SetPixel>{{320, 220, 14}}));
  plot.start_pass();
  sink.calls.clear();
  single(plot, 0, 0, 4.0f);
  EXPECT_EQ(sink.calls, (std::vector<SetPixel>{{320, -20, 15}}));
}

TEST(ColumnOffset, UprightRoundsHalvesUpwards) {
  const DisplayProfile p{upright(30), 30, 90, 200, default_colour};
  EXPECT_EQ(upright_column_offset<float>(p, -4), -120);  // floor(−119.5)
  EXPECT_EQ(upright_column_offset<float>(p, 0), 0);
  EXPECT_EQ(upright_column_offset<float>(p, -3.96875f), -119);
  EXPECT_EQ(upright_column_offset<long double>(p, -4), -120);
}

}  // namespace
}  // namespace mesh::plot
