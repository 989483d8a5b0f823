// The recording of the plot's visits: what the point plot tells a sink that watches, and the
// pictures and hidden-dots maps made from a recording, against the program's own pictures.
#include "plot/visits.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plot/point_plot.h"
#include "tests/core/support.h"
#include "variants/all.h"

namespace mesh::plot {
namespace {

using testing_support::RecordingSink;

// Seen from the side (sin θ = 1, cos θ = 0), so that q = floor(30·z + 0.5), on base row 100.
PlotInput side_view() {
  PlotInput in{};
  in.sin_theta = 1;
  in.profile = {upright(30), 30, 100, 200, yellow};
  in.lower_colour = 14;
  in.upper_colour = 15;
  return in;
}

TEST(Visits, EachPointWithItsTestsAndTheHorizonsAfterThem) {
  RecordingSink pixels;
  VisitRecording recording;
  VisitRecorder<RecordingSink> sink(pixels, recording);
  PointPlot<float, VisitRecorder<RecordingSink>> plot(side_view(), sink);
  struct Case {
    float z;
    bool by_lower, by_upper;
    float lower_row, upper_row;  // after the point
  };
  const Case cases[] = {
      {0.5f, true, true, 85, 85},     // the first point passes both tests (q = 15)
      {0.5f, false, false, 85, 85},   // the same again: hidden, on the horizons
      {1.0f, false, true, 85, 70},    // above the upper horizon
      {0.7f, false, false, 85, 70},   // between them: hidden
      {0.0f, true, false, 100, 70},   // below the lower horizon
      {-5.0f, true, false, 250, 70},  // off the screen: no pixel there, but the horizon moves
  };
  plot.start_pass();
  for (const Case& c : cases) plot.paired_run(-120, 1, [&](int) { return std::pair{0.0f, c.z}; });
  ASSERT_EQ(recording.visits.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Visit& v = recording.visits[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(v.column, 200);
    EXPECT_EQ(v.mirror_column, 440);
    EXPECT_TRUE(v.paired);
    EXPECT_EQ(v.by_lower, cases[k].by_lower);
    EXPECT_EQ(v.by_upper, cases[k].by_upper);
    EXPECT_EQ(v.hidden(), !cases[k].by_lower && !cases[k].by_upper);
    EXPECT_EQ(v.lower_row, cases[k].lower_row);
    EXPECT_EQ(v.upper_row, cases[k].upper_row);
    EXPECT_EQ(v.lower_colour, 14);
    EXPECT_EQ(v.upper_colour, 15);
  }
  EXPECT_EQ(pixels.calls.size(), 4u + 2 + 2 + 2);  // the watching sink passes on every pixel

  // The single form: one column.
  plot.start_pass();
  plot.single_run(-125, 1, [](int) { return std::pair{0.0f, 0.5f}; });
  EXPECT_FALSE(recording.visits.back().paired);
  EXPECT_EQ(recording.visits.back().mirror_column, 195);

  // The map of these visits: the pixels set, and the one left out at a place of its own.
  VisitRecording two;
  two.visits = {recording.visits[2], recording.visits[3]};  // q = 30 set, then q = 21 hidden
  const std::vector<std::uint8_t> map = hidden_map(two, 2, 640, 200);
  EXPECT_EQ(map[70 * 640 + 200], set_by_plot);
  EXPECT_EQ(map[70 * 640 + 440], set_by_plot);
  EXPECT_EQ(map[79 * 640 + 200], left_out);
  EXPECT_EQ(map[79 * 640 + 440], left_out);
  EXPECT_EQ(std::count(map.begin(), map.end(), not_visited), 640 * 200 - 4);
  EXPECT_EQ(hidden_map(two, 1, 640, 200)[79 * 640 + 200], not_visited);  // before the hidden visit
  EXPECT_EQ(hidden_visits(recording, recording.visits.size()), 2u);
}

// A sink that lets the plot run for so many visits and then stops it: the screen then holds the
// pixels the plot had set by that visit.
struct StopAfter {
  struct Stopped {};
  Screen& screen;
  std::size_t visits_left;
  void set_pixel(float column, float row, std::uint8_t colour) { screen.set_pixel(column, row, colour); }
  void visited(const Visit&) {
    if (--visits_left == 0) throw Stopped{};
  }
};

struct Answers {
  float line, dot, angle;  // as typed; 0 takes the default
};

// Every picture of every program, recorded: the recording changes nothing of the picture, draws
// it again visit by visit, and its map marks exactly the picture's pixels as set.
TEST(Visits, RecordingsOfEveryPicture) {
  for (const Variant* variant : variants::all) {
    for (int demo = 1; demo <= demonstration_count; ++demo) {
      // The defaults, the largest densities, and a view from below with odd densities.
      for (const Answers a : {Answers{0, 0, 0}, Answers{8, 64, 45}, Answers{2.5f, 7, 200}}) {
        SCOPED_TRACE(std::string(variant->name) + " demonstration " + std::to_string(demo) + " at " +
                     std::to_string(a.line) + ", " + std::to_string(a.dot) + ", " + std::to_string(a.angle));
        const Screen picture = testing_support::picture(*variant, demo, a.line, a.dot, a.angle);
        const SurfaceParameters p = testing_support::accepted(*variant, demo, a.line, a.dot, a.angle);
        Screen recorded(variant->mode);
        const VisitRecording recording = record_picture(*variant, demo, p, recorded);
        EXPECT_EQ(testing_support::differing_pixels(recorded, picture), 0u);

        Screen replayed(variant->mode);
        replay_visits(recording, recording.visits.size(), replayed);
        EXPECT_EQ(testing_support::differing_pixels(replayed, picture), 0u);

        const std::vector<std::uint8_t> map =
            hidden_map(recording, recording.visits.size(), variant->mode.width, variant->mode.height);
        std::size_t wrong = 0, left = 0;
        for (std::size_t i = 0; i < map.size(); ++i) {
          wrong += (map[i] == set_by_plot) != (picture.pixels()[i] != 0);
          left += map[i] == left_out;
        }
        EXPECT_EQ(wrong, 0u);
        if (a.angle == 0) {
          EXPECT_GT(left, 0u);  // every picture at its defaults hides some of its dots
        }
        EXPECT_LT(hidden_visits(recording, recording.visits.size()), recording.visits.size());

        // Part of the way: the picture as the plot had it then (for the programs whose arithmetic
        // is single precision, which the stopped plot here is drawn in).
        for (const std::size_t share : {3u, 2u}) {
          const std::size_t count = recording.visits.size() / share;
          if (count == 0 || variant->arithmetic.record != arithmetic_in<Single>.record) continue;
          Screen stopped(variant->mode);
          StopAfter sink{stopped, count};
          Stores stores;
          EXPECT_THROW(draw_demonstration<Single>(demo, plot_input(*variant, demo, p), stores, sink),
                       StopAfter::Stopped);
          Screen partial(variant->mode);
          replay_visits(recording, count, partial);
          EXPECT_EQ(testing_support::differing_pixels(partial, stopped), 0u) << count << " visits";
        }
      }
    }
  }
}

// The number of visits is the number of points the plot hands the point plot.
TEST(Visits, OneForEachPointThePlotHandsOn) {
  const Variant& b = variants::mesh200;
  const auto visits = [&](int demo) {
    Screen screen(b.mode);
    return record_picture(b, demo, testing_support::accepted(b, demo, 0, 0, 0), screen).visits.size();
  };
  EXPECT_EQ(visits(1), 4152u);               // 2076 points, each in its half and again mirrored in depth
  EXPECT_EQ(visits(6), 2u * 5273);           // each sweep line's points, then their mirror replay
  EXPECT_EQ(visits(8), 2u * 16 * 128 + 17);  // 128 sweep columns of 16 points and their replay, the centre
}

}  // namespace
}  // namespace mesh::plot
