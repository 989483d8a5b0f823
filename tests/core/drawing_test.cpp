// A picture drawn at a pace, on the offscreen console's simulated clock: the drawing takes the
// time asked for; each frame it shows holds the dots the plot has set so far, in the plot's own
// order; the finished picture is the one drawn at once; keys typed meanwhile wait as before.
#include <gtest/gtest.h>

#include "tests/core/support.h"
#include "variants/mesh200.h"
#include "variants/mesh350.h"
#include "variants/meshsolo.h"

namespace mesh {
namespace {

using testing_support::RecordingSink;
using testing_support::SetPixel;

// The offscreen backend, keeping every screen shown while a picture is drawn and when.
class Filming final : public OffscreenBackend {
 public:
  using OffscreenBackend::OffscreenBackend;
  void show(const Screen& screen, Cursor cursor) override {
    OffscreenBackend::show(screen, cursor);
    if (filming) frames.push_back({elapsed(), screen});
  }
  struct Frame {
    double at;
    Screen screen;
  };
  bool filming = false;
  std::vector<Frame> frames;
};

class Director final : public RunObserver {
 public:
  explicit Director(Filming& backend) : backend_(backend) {}
  void parameters_entered(int, const SurfaceParameters& p) override {
    parameters = p;
    backend_.filming = true;
    started = backend_.elapsed();
  }
  void picture_drawn(int) override {
    backend_.filming = false;
    finished = backend_.elapsed();
  }
  SurfaceParameters parameters;
  double started = 0, finished = 0;

 private:
  Filming& backend_;
};

struct PaceCase {
  const Variant* variant;
  const char* answers;  // the keys of one run, up to its picture
  int demo;
  float seconds;
  float frame_seconds;
};

void PrintTo(const PaceCase& c, std::ostream* os) {
  *os << c.variant->name << " demo " << c.demo << " in " << c.seconds << " s at " << 1 / c.frame_seconds
      << " frames a second";
}

class DrawingPace : public testing::TestWithParam<PaceCase> {};

TEST_P(DrawingPace, TakesTheTimeAndShowsThePlotsOrder) {
  const PaceCase& c = GetParam();
  // x comes a second after the start, while the picture is drawn: it waits, and ends the signal
  // after its first period; then E.
  Filming backend(parse_key_script(std::string(c.answers) + "\\wxE"));
  backend.keep_tones();
  Console console(c.variant->mode, backend);
  Director director(backend);
  run_program(*c.variant, console, &director, {c.seconds, c.frame_seconds, {}});

  EXPECT_NEAR(director.finished - director.started, c.seconds, 1e-3);
  ASSERT_FALSE(backend.frames.empty());
  const double expected_frames = static_cast<double>(c.seconds / c.frame_seconds);
  EXPECT_GE(static_cast<double>(backend.frames.size()), expected_frames * 0.9);
  EXPECT_LE(static_cast<double>(backend.frames.size()), expected_frames + 3);
  for (std::size_t f = 1; f < backend.frames.size(); ++f) EXPECT_GE(backend.frames[f].at, backend.frames[f - 1].at);

  RecordingSink sink;
  plot::Stores stores;
  const plot::PlotInput input = plot_input(*c.variant, c.demo, director.parameters);
  if (c.variant == &variants::meshsolo) draw_demonstration<plot::Extended>(c.demo, input, stores, sink);
  else draw_demonstration<plot::Single>(c.demo, input, stores, sink);
  std::vector<std::vector<std::uint8_t>> frames;
  for (const Filming::Frame& f : backend.frames) frames.push_back(f.screen.pixels());
  EXPECT_TRUE(testing_support::frames_follow(frames, sink.calls, c.variant->mode));
  Screen instant(c.variant->mode);
  for (const SetPixel& w : sink.calls) instant.set_pixel(w.column, w.row, w.colour);
  EXPECT_EQ(testing_support::differing_pixels(backend.frames.back().screen, instant), 0u);

  ASSERT_EQ(backend.tones().size(), 1u) << "the key typed while drawing did not end the signal";
  EXPECT_NEAR(backend.tones()[0].clock - 43200.0f, c.seconds, 0.06f) << "the signal began before the picture was done";
  EXPECT_TRUE(backend.ended());
}

INSTANTIATE_TEST_SUITE_P(Paces, DrawingPace,
                         testing::Values(PaceCase{&variants::mesh200, "\\n\\n\\n", 1, 3, 1.0f / 60},
                                         PaceCase{&variants::mesh350, "8\\n64\\n45\\n", 1, 2,
                                                  1.0f / 25},  // the largest picture
                                         PaceCase{&variants::meshsolo, "\\n\\n\\n", 1, 5, 1.0f / 10}));

// Told to finish now two seconds into a minute's drawing, the pace draws the rest at once: the
// same picture, shown at once, and the key typed meanwhile still waits to end the signal.
TEST(DrawingPaceFinishedNow, DrawsTheRestAtOnce) {
  Filming backend(parse_key_script("8\\n64\\n45\\n\\wxE"));
  Console console(variants::mesh200.mode, backend);
  Director director(backend);
  int asked = 0;
  const auto two_seconds_in = [&] {
    ++asked;
    return backend.elapsed() - director.started >= 2.0;
  };
  run_program(variants::mesh200, console, &director, {60, 1.0f / 60, two_seconds_in});

  EXPECT_NEAR(director.finished - director.started, 2.0, 0.05);
  EXPECT_GE(asked, 100) << "not asked at each frame";
  EXPECT_LE(backend.frames.size(), static_cast<std::size_t>(asked) + 2) << "frames went on after finishing";
  ASSERT_FALSE(backend.frames.empty());
  EXPECT_EQ(testing_support::differing_pixels(backend.frames.back().screen,
                                              testing_support::picture(variants::mesh200, 1, 8, 64, 45)),
            0u);
  ASSERT_EQ(backend.tone_count(), 1u) << "the key typed while drawing did not end the signal";
  EXPECT_TRUE(backend.ended());
}

// A picture without a dot (a negative dot density) has nothing to watch: the signal follows at once.
TEST(DrawingPaceOfNothing, IsNotWaitedFor) {
  Filming backend(parse_key_script("\\n-1\\n\\nxE"));
  backend.keep_tones();
  Console console(variants::mesh200.mode, backend);
  Director director(backend);
  run_program(variants::mesh200, console, &director, {10, 1.0f / 60, {}});
  EXPECT_EQ(director.finished, director.started);
  ASSERT_EQ(backend.tones().size(), 1u);
  EXPECT_EQ(backend.tones()[0].clock, 43200.0f);
}

}  // namespace
}  // namespace mesh
