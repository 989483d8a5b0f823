// Parameter entry: typed answers become the values the plot receives, in every variant.
#include <gtest/gtest.h>

#include <string>

#include "console/offscreen/offscreen.h"
#include "tests/core/support.h"
#include "variants/all.h"

namespace mesh {
namespace {

using testing_support::run_session;

// Keys that take the program through demonstrations 1 to demo − 1 with their defaults: Enter at
// each question (a third Enter where only two are asked ends the signal instead), a key for the
// signal (ignored at the choice where the Enter ended it) and N.
std::string keys_to_reach(int demo) {
  std::string keys;
  for (int d = 1; d < demo; ++d) keys += "\\n\\n\\nxN";
  return keys;
}

struct EntryCase {
  const Variant* variant;
  int demo;
  const char* answers;  // typed at the prompts, Enter-separated
  float line;           // the values the plot receives; line is ignored where it is not asked
  float dot;
  float angle;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.variant->name << " demo " << c.demo << " answers " << c.answers;
}

class Entry : public testing::TestWithParam<EntryCase> {};

TEST_P(Entry, AcceptsOrReplacesEachAnswer) {
  const EntryCase& c = GetParam();
  const auto session = run_session(*c.variant, keys_to_reach(c.demo) + c.answers + "xE");
  ASSERT_EQ(session.status, 0) << session.report;
  ASSERT_FALSE(session.choices.empty());
  const SurfaceParameters& p = session.choices.back().parameters;
  EXPECT_EQ(session.choices.back().demo, c.demo);
  if (p.line_density_asked) {
    EXPECT_EQ(p.line_density, c.line);
  }
  EXPECT_EQ(p.dot_density, c.dot);
  EXPECT_EQ(p.angle_degrees, c.angle);
}

const Variant* const v200 = &variants::mesh200;
const Variant* const v350 = &variants::mesh350;
const Variant* const vsolo = &variants::meshsolo;

INSTANTIATE_TEST_SUITE_P(
    Answers, Entry,
    testing::Values(EntryCase{v200, 1, "\\n\\n\\n", 5, 32, 70},         // the defaults
                    EntryCase{v200, 1, "9\\n65\\n361\\n", 5, 32, 70},   // each one above its limit
                    EntryCase{v200, 1, "8\\n64\\n360\\n", 8, 64, 360},  // each one at its limit
                    EntryCase{v200, 1, "0.5\\n-4\\n0.01\\n", 0.5f, -4, 0.01f},
                    EntryCase{v200, 1, "-3\\n2.3\\n180\\n", -3, 2.3f, 180},
                    EntryCase{v200, 1, "0\\n0\\n0\\n", 5, 32, 70},              // zero takes the default
                    EntryCase{v200, 1, "x\\n,5\\n-30\\n", 5, 32, 70},           // not a number; a negative angle
                    EntryCase{v200, 1, "12abc\\n12abc\\n12abc\\n", 5, 12, 12},  // 12 is too large a line density
                    EntryCase{v200, 2, "\\n\\n\\n", 3, 32, 75}, EntryCase{v200, 3, "\\n\\n\\n", 8, 32, 70},
                    EntryCase{v200, 7, "\\n40\\n\\n", 5, 20, 70},  // demonstrations 7 to 11 halve D
                    EntryCase{v200, 7, "\\n\\n\\n", 5, 16, 70}, EntryCase{v200, 7, "\\n33\\n\\n", 5, 16.5f, 70},
                    EntryCase{v200, 8, "\\n\\n", 0, 8, 75},  // no line density asked
                    EntryCase{v200, 9, "\\n\\n", 0, 8, 65}, EntryCase{v200, 9, "20\\n400\\n", 0, 10, 65},
                    EntryCase{v200, 10, "\\n400\\n", 0, 16, 70}, EntryCase{v200, 12, "\\n\\n\\n", 5, 32, 70},
                    EntryCase{v350, 1, "\\n\\n400\\n", 5, 32, 70},  // 1 to 5 keep the 360 limit
                    EntryCase{v350, 10, "\\n400\\n", 0, 16, 400},   // 6 to 12 accept any positive angle
                    EntryCase{v350, 6, "\\n\\n1e30\\n", 5, 32, 1e30f},
                    EntryCase{v350, 9, "20\\n\\n", 0, 8, 65},  // demonstration 9 takes D up to 8
                    EntryCase{v350, 9, "8\\n\\n", 0, 4, 65},
                    EntryCase{v350, 8, "20\\n\\n", 0, 10, 75},  // elsewhere up to 64
                    EntryCase{vsolo, 5, "\\n\\n361\\n", 4, 32, 75}, EntryCase{vsolo, 12, "\\n\\n361\\n", 5, 32, 361},
                    EntryCase{vsolo, 9, "9\\n\\n", 0, 8, 65}, EntryCase{vsolo, 9, "-5\\n\\n", 0, -2.5f, 65}));

struct AngleCase {
  float degrees;
  float sin_theta;
  float cos_theta;
  float tolerance;
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.degrees << " degrees"; }

class ViewingAngle : public testing::TestWithParam<AngleCase> {};

// θ = (a·3.14159)/180 with the constant 3.14159, not π: 360 degrees is not quite a full turn.
// meshsolo takes 3.14159 at double precision and keeps θ unrounded until it is stored, so its
// values may differ from the others' in the last bits.
TEST_P(ViewingAngle, SineAndCosineInEveryVariant) {
  for (const Variant* b : variants::all) {
    const float tolerance = b == vsolo ? 3 * GetParam().tolerance : GetParam().tolerance;
    const plot::ViewingAngle v = b->arithmetic.prepare_angle(GetParam().degrees);
    EXPECT_NEAR(v.sin_theta, GetParam().sin_theta, tolerance) << b->name << ' ' << GetParam().degrees;
    EXPECT_NEAR(v.cos_theta, GetParam().cos_theta, tolerance) << b->name << ' ' << GetParam().degrees;
  }
}

INSTANTIATE_TEST_SUITE_P(Defaults, ViewingAngle,
                         testing::Values(AngleCase{70, 0.9396923f, 0.3420210f, 1e-7f},
                                         AngleCase{75, 0.9659256f, 0.2588200f, 1e-7f},
                                         AngleCase{65, 0.9063074f, 0.4226191f, 1e-7f},
                                         AngleCase{360, -0.0000051f, 1, 1e-7f}, AngleCase{180, 0.0000025f, -1, 1e-7f},
                                         AngleCase{90, 1, 0.0000013f, 1e-7f}));

TEST(ViewingAngle, SeventyDegreesInRadians) {
  EXPECT_NEAR(variants::mesh200.arithmetic.prepare_angle(70).theta, 1.2217295f, 1e-7f);
  EXPECT_EQ(variants::mesh200.arithmetic.prepare_angle(360).cos_theta, 1.0f);
  EXPECT_EQ(variants::mesh200.arithmetic.prepare_angle(180).cos_theta, -1.0f);
}

// --- The rules without the questions ---------------------------------------------------------

// Keeps each picture as the run draws it.
class Pictures : public RunObserver {
 public:
  explicit Pictures(const Console& console) : console_(console) {}
  void picture_drawn(int) override { drawn.push_back(console_.screen()); }
  std::vector<Screen> drawn;

 private:
  const Console& console_;
};

struct TypedCase {
  const char* name;
  const char* line;  // as typed at each question ("" for Enter alone)
  const char* dot;
  const char* angle;
  TypedAnswers typed;  // the same answers as numbers
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.line << ", " << c.dot << ", " << c.angle; }

class DrawWithAnswers : public testing::TestWithParam<TypedCase> {};

// The twelve pictures of a run, each after the same typed answers, are the pictures of
// draw_with_answers for those answers with the stores carried from picture to picture: the same
// defaults, limits and halving, and the same plot.
TEST_P(DrawWithAnswers, DrawsWhatTheRunDraws) {
  const TypedCase& c = GetParam();
  for (const Variant* v : variants::all) {
    std::string keys;
    for (int demo = 1; demo <= demonstration_count; ++demo) {
      if (entry_profile(*v, demo).asks_line_density) keys += std::string(c.line) + "\\n";
      keys += std::string(c.dot) + "\\n" + c.angle + "\\nx" + (demo < demonstration_count ? "N" : "E");
    }
    Offscreen offscreen(v->mode, parse_key_script(keys));
    Pictures run(offscreen.console);
    run_program(*v, offscreen.console, &run);
    ASSERT_EQ(run.drawn.size(), 12u) << v->name;

    plot::Stores stores;
    for (int demo = 1; demo <= demonstration_count; ++demo) {
      Screen screen(v->mode);
      draw_with_answers(*v, demo, c.typed, stores, screen);
      EXPECT_EQ(testing_support::differing_pixels(screen, run.drawn[static_cast<std::size_t>(demo - 1)]), 0u)
          << v->name << " demonstration " << demo;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DrawWithAnswers,
                         testing::Values(TypedCase{"Defaults", "", "", "", {0, 0, 0}},
                                         TypedCase{"Largest", "8", "64", "45", {8, 64, 45}},
                                         TypedCase{"BeyondTheLimits", "9", "65", "400", {9, 65, 400}},
                                         TypedCase{"NegativeAndFractions", "-3", "2.3", "0.5", {-3, 2.3f, 0.5f}},
                                         TypedCase{"SmallDots", "0.5", "8", "1e30", {0.5f, 8, 1e30f}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(DrawWithAnswers, RefusesADemonstrationThatIsNotThere) {
  Screen screen(variants::mesh200.mode);
  plot::Stores stores;
  for (const int demo : {0, 13, -1})
    EXPECT_THROW(draw_with_answers(variants::mesh200, demo, {}, stores, screen), std::out_of_range) << demo;
}

}  // namespace
}  // namespace mesh
