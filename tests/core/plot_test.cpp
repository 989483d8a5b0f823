// The three plotting procedures, with the figures that pin their loops, stores and mirrors.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string_view>
#include <utility>

#include "plot/demonstration.h"
#include "tests/core/support.h"
#include "variants/all.h"

namespace mesh::plot {
namespace {

using testing_support::Counting;
using testing_support::input_for;
using testing_support::RecordingSink;
using testing_support::SetPixel;

const Variant& b200 = variants::mesh200;

// Answers as typed; 0 takes the default.
struct Drawn {
  RecordingSink sink;
  long evaluations = 0;
};

// Runs one plot with a counting surface and a recording sink, on fresh stores.
template <class Surface, class Plot>
Drawn drawn(const Surface& s, Plot&& plot) {
  Drawn d;
  Counting<Surface> counted{s};
  Stores stores;
  plot(counted, stores, d.sink);
  d.evaluations = counted.evaluations;
  return d;
}

template <class Surface>
Drawn disc(const Surface& s, Domain domain, int demo, float l, float D, float angle, const Variant& b = b200) {
  return drawn(s, [&](const auto& f, Stores& stores, RecordingSink& sink) {
    disc_grid_plot<float>(f, domain, input_for(b, demo, l, D, angle), stores, sink);
  });
}

template <class Surface>
Drawn sweep(const Surface& s, int demo, float l, float D, float angle) {
  return drawn(s, [&](const auto& f, Stores& stores, RecordingSink& sink) {
    oblique_sweep_plot<float>(f, input_for(b200, demo, l, D, angle), stores, sink);
  });
}

template <class Surface>
Drawn mesh(const Surface& s, MeshDomain domain, int demo, float D, float angle) {
  return drawn(s, [&](const auto& f, Stores& stores, RecordingSink& sink) {
    diagonal_mesh_plot<float>(f, domain, input_for(b200, demo, 0, D, angle), stores, sink);
  });
}

std::set<float> columns(const RecordingSink& s) {
  std::set<float> c;
  for (const SetPixel& p : s.calls) c.insert(p.column);
  return c;
}

std::vector<float> rows_in_column(const RecordingSink& s, float column) {
  std::vector<float> r;
  for (const SetPixel& p : s.calls)
    if (p.column == column) r.push_back(p.row);
  return r;
}

// --- Disc grid ---------------------------------------------------------------------------------

TEST(DiscGrid, DemonstrationOneWithItsDefaults) {
  const Drawn d = disc(RippledCone<float>{}, Domain::disc, 1, 0, 0, 0);
  EXPECT_EQ(d.evaluations, 2076);
  // The first grid column, x = −4, holds the single point (−4, 0): q = −21, row 111, columns 200
  // and 440, each set twice; the far half's visit of the same point sets nothing.
  ASSERT_GE(d.sink.calls.size(), 4u);
  EXPECT_EQ(std::vector<SetPixel>(d.sink.calls.begin(), d.sink.calls.begin() + 4),
            (std::vector<SetPixel>{{200, 111, 1}, {440, 111, 1}, {200, 111, 1}, {440, 111, 1}}));
  EXPECT_EQ(d.sink.count(200, 111), 2u);
  EXPECT_EQ(*columns(d.sink).begin(), 200);
  EXPECT_EQ(*columns(d.sink).rbegin(), 440);
  // The last grid column, x = 0, is all in column 320: its near end (0, −4) at row 152 comes
  // first, the centre (0, 0) at q = 42 is row 48.
  const auto centre = rows_in_column(d.sink, 320);
  ASSERT_FALSE(centre.empty());
  EXPECT_EQ(centre.front(), 152);
  EXPECT_NE(std::find(centre.begin(), centre.end(), 48.0f), centre.end());
}

TEST(DiscGrid, CentresAndEdgesOfDemonstrationsThreeAndFour) {
  const Drawn three = disc(Harmonic<float>{}, Domain::disc, 3, 0, 0, 0);
  const auto centre = rows_in_column(three.sink, 320);
  EXPECT_EQ(*std::min_element(centre.begin(), centre.end()), 24);  // the peak: z ≈ 2.7, q = 76
  const Drawn four = disc(DampedWave<float>{}, Domain::disc, 4, 0, 0, 0);
  EXPECT_EQ(four.sink.calls.front(), (SetPixel{200, 99, 1}));  // (−4, 0): z ≈ 0.0309, q = 1
}

TEST(DiscGrid, EvaluationCounts) {
  EXPECT_EQ(disc(DampedWave<float>{}, Domain::square, 5, 0, 0, 0).evaluations, 2193);  // 129 × 17
  // l = 8 fills the whole mirror store at x = 0: 33 points in the near half.
  EXPECT_EQ(disc(RippledCone<float>{}, Domain::disc, 1, 8, 1, 0).evaluations, 1 + 22 + 28 + 31 + 33);
}

TEST(DiscGrid, ADotDensityWhose4DIsNotWholeMissesTheCentre) {
  const Drawn d = disc(RippledCone<float>{}, Domain::disc, 1, 0, 2.3f, 0);
  const auto c = columns(d.sink);
  EXPECT_EQ(c.count(320), 0u);
  EXPECT_EQ(*std::prev(c.lower_bound(320)), 317);  // the last grid column x ≈ −0.087, h = −3
  EXPECT_EQ(*c.upper_bound(320), 323);
}

TEST(DiscGrid, NegativeDensitiesDrawLittleOrNothing) {
  EXPECT_TRUE(disc(RippledCone<float>{}, Domain::disc, 1, 0, -4, 0).sink.calls.empty());
  const Drawn negative_l = disc(RippledCone<float>{}, Domain::disc, 1, -3, 0, 0);
  EXPECT_EQ(columns(negative_l.sink), (std::set<float>{200, 440}));  // only x = −4
  EXPECT_TRUE(disc(DampedWave<float>{}, Domain::square, 5, -3, 0, 0).sink.calls.empty());
}

// Over the square with a 4·l that is not whole, the far half draws only heights the near half
// of the same grid column stored: the picture does not depend on what the store held before.
TEST(DiscGrid, SquareWithAFractionalLineDensityNeedsNoEarlierStore) {
  const PlotInput in = input_for(b200, 5, 0.7f, 0, 0);
  Stores fresh, used;
  std::fill(std::begin(used.mirror), std::end(used.mirror), 3.0f);
  Screen a(b200.mode), b(b200.mode);
  disc_grid_plot<float>(DampedWave<float>{}, Domain::square, in, fresh, a);
  disc_grid_plot<float>(DampedWave<float>{}, Domain::square, in, used, b);
  EXPECT_EQ(testing_support::differing_pixels(a, b), 0u);
  Counting<DampedWave<float>> counted{};
  RecordingSink sink;
  disc_grid_plot<float>(counted, Domain::square, in, fresh, sink);
  EXPECT_EQ(counted.evaluations, 129 * 3);  // y = −2/l, −1/l and 0 in every grid column
}

// From almost straight above, q is the depth alone: the centre column of demonstration 1 shows
// its 41 depths 6 rows apart, those on the screen. The near end y = −4 is drawn lowest (row 210,
// off the screen), but at 180 degrees highest (row −30): far points are drawn lower.
TEST(DiscGrid, ViewsFromAboveAndFromBelow) {
  std::set<float> expected;
  for (int k = -20; k <= 20; ++k) expected.insert(static_cast<float>(90 - 6 * k));
  for (float angle : {0.01f, 360.0f, 180.0f}) {
    const Drawn d = disc(RippledCone<float>{}, Domain::disc, 1, 0, 0, angle);
    const auto rows = rows_in_column(d.sink, 320);
    EXPECT_EQ(std::set<float>(rows.begin(), rows.end()), expected) << angle;
    EXPECT_EQ(rows.front(), angle == 180.0f ? -30 : 210) << angle;
  }
}

// --- Oblique sweep -----------------------------------------------------------------------------

TEST(ObliqueSweep, DemonstrationSixWithItsDefaults) {
  const Drawn d = sweep(SquareWaveRings<float>{}, 6, 0, 0, 0);
  EXPECT_EQ(d.evaluations, 5273);
  // k = 0: the single point (−4, −4) at column 195, and its mirror at 445.
  ASSERT_GE(d.sink.calls.size(), 4u);
  EXPECT_EQ(d.sink.calls[0].column, 195);
  EXPECT_EQ(d.sink.calls[2].column, 445);
  EXPECT_EQ(d.sink.calls[0].row, d.sink.calls[1].row);
  EXPECT_EQ(*columns(d.sink).begin(), 195);
  EXPECT_EQ(*columns(d.sink).rbegin(), 445);
  // At 70 degrees the picture stays on rows 26 to 187.
  float top = 1e9f, bottom = -1e9f;
  for (const SetPixel& p : d.sink.calls) top = std::min(top, p.row), bottom = std::max(bottom, p.row);
  EXPECT_EQ(top, 26);
  EXPECT_EQ(bottom, 187);
  // The last sweep line, u = 5, and its replay both draw into column 320, each with fresh horizons.
  // The replay, reflected through the origin, visits the same heights in the same order (the
  // surface depends only on the distance), so it draws the same rows again; with the horizons of
  // the line before it, it would draw none.
  const auto centre = rows_in_column(d.sink, 320);
  ASSERT_GE(centre.size(), 2u);
  ASSERT_EQ(centre.size() % 2, 0u);
  const auto half = centre.begin() + static_cast<std::ptrdiff_t>(centre.size() / 2);
  EXPECT_EQ(std::vector<float>(centre.begin(), half), std::vector<float>(half, centre.end()));
}

TEST(ObliqueSweep, ColumnsAndPointsForOtherDensities) {
  // Demonstration 7 with the answer 33 sweeps with d = 16.5 over k = 0 to 82: the last column
  // is u = 82/16.5, h = −1, and column 320 stays empty.
  const auto c = columns(sweep(RippledCone<float>{}, 7, 0, 33, 0).sink);
  EXPECT_EQ(c.count(320), 0u);
  EXPECT_EQ(*std::prev(c.lower_bound(320)), 319);
  // l = 2.3: the full-depth lines beyond k = 2·d have m = 18.4, so 19 points each.
  const long full = 160 - 64;
  long cut = 0;
  for (int k = 0; k <= 64; ++k) cut += static_cast<long>(std::floor(static_cast<float>(k) * 2.3f * 4 / 32)) + 1;
  EXPECT_EQ(sweep(RippledCone<float>{}, 12, 2.3f, 0, 0).evaluations, cut + 19 * full);
}

TEST(ObliqueSweep, NegativeDensities) {
  EXPECT_TRUE(sweep(RippledCone<float>{}, 12, 0, -2, 0).sink.calls.empty());
  const Drawn d = sweep(RippledCone<float>{}, 12, -3, 0, 0);
  EXPECT_EQ(d.evaluations, 1);
  EXPECT_EQ(columns(d.sink), (std::set<float>{195, 445}));
}

TEST(ObliqueSweep, RowsOffTheScreenAreComputedAndLeftToTheScreen) {
  // At 16 degrees the near corner (−4, −4) has q = −129: row 229, which the screen ignores.
  const Drawn d = sweep(SquareWaveRings<float>{}, 6, 0, 0, 16);
  EXPECT_EQ(d.sink.calls.front(), (SetPixel{195, 229, 1}));
  const Screen screen = testing_support::picture(b200, 6, 0, 0, 16);
  EXPECT_EQ(screen.pixel(195, 199), 0);
  EXPECT_GT(std::count(screen.pixels().begin(), screen.pixels().end(), 1), 1000);
}

// --- Diagonal mesh -----------------------------------------------------------------------------

TEST(DiagonalMesh, DemonstrationEightWithItsDefaults) {
  const Drawn d = mesh(Bell<float>{}, MeshDomain::square, 8, 0, 0);
  EXPECT_EQ(d.evaluations, 256 * 8 + 17);
  // The first sweep column is x = −4: its first point (−4, −4) has q = −31 (row 141), its 16th
  // point (−4, 0) has q = 1 (row 109).
  ASSERT_GE(d.sink.calls.size(), 4u);
  EXPECT_EQ(d.sink.calls[0], (SetPixel{200, 141, 1}));
  EXPECT_EQ(d.sink.calls[1], (SetPixel{440, 141, 1}));
  const auto first_column = rows_in_column(d.sink, 200);
  EXPECT_NE(std::find(first_column.begin(), first_column.end(), 109.0f), first_column.end());
  // The centre-column pass: (0, 0) has z = 2.5 and q = 72.
  EXPECT_GE(d.sink.count(320, 38), 1u);
  EXPECT_EQ(*columns(d.sink).begin(), 200);
  EXPECT_EQ(*columns(d.sink).rbegin(), 440);
}

TEST(DiagonalMesh, EvaluationsFollowHalfTheDotDensity) {
  for (float D : {64.0f, 5.0f, 2.0f, 1.0f, -6.0f}) {
    const long half = D >= 2 ? static_cast<long>(D / 2) : 0;
    EXPECT_EQ(mesh(RippledCone<float>{}, MeshDomain::square, 11, D, 0).evaluations, 256 * half + 17) << D;
  }
  // Below 2 only the centre-column pass draws.
  EXPECT_EQ(columns(mesh(RippledCone<float>{}, MeshDomain::square, 11, 1, 0).sink), std::set<float>{320});
}

// The diamond and the disc keep a point on their edge: in the first sweep column, x = −4, only
// y = 0 is kept, drawn once (its replay lies between the horizons). With D = 16 no other sweep
// column shares its screen column.
TEST(DiagonalMesh, DomainTestsHoldAtTheirEdges) {
  for (auto [demo, domain] : {std::pair{9, MeshDomain::diamond}, {10, MeshDomain::disc}}) {
    const Drawn d = demo == 9 ? mesh(Well<float>{}, domain, demo, 16, 0) : mesh(Crater<float>{}, domain, demo, 16, 0);
    const auto rows = rows_in_column(d.sink, 200);
    ASSERT_EQ(rows.size(), 2u) << demo;  // the lower and the upper test of the one point
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(d.evaluations, 256 * 8 + 17);  // dropped points are evaluated all the same
  }
  EXPECT_TRUE(mesh_keeps<float>(MeshDomain::diamond, -4, 0));
  EXPECT_FALSE(mesh_keeps<float>(MeshDomain::diamond, -4, -0.0001f));
  EXPECT_TRUE(mesh_keeps<float>(MeshDomain::disc, 0, -4));
  EXPECT_FALSE(mesh_keeps<float>(MeshDomain::disc, 0, -4.0001f));
}

// --- Every variant -----------------------------------------------------------------------------

// The outermost columns of each default picture, for demonstrations 1 to 12.
struct Extents {
  std::string_view variant;
  std::pair<int, int> columns[12];
};
const Extents extents[] = {
    {"mesh200",
     {{200, 440},
      {200, 440},
      {200, 440},
      {200, 440},
      {200, 440},
      {195, 445},
      {195, 445},
      {200, 440},
      {200, 440},
      {200, 440},
      {200, 440},
      {195, 445}}},
    {"mesh350",
     {{80, 560},
      {80, 560},
      {100, 540},
      {80, 560},
      {80, 560},
      {110, 530},
      {110, 530},
      {80, 560},
      {80, 560},
      {80, 560},
      {80, 560},
      {110, 530}}},
    {"meshsolo",
     {{40, 600},
      {40, 600},
      {60, 580},
      {40, 600},
      {40, 600},
      {60, 580},
      {110, 530},
      {40, 600},
      {40, 600},
      {40, 600},
      {40, 600},
      {60, 580}}},
};

// Where the lower horizon's dots are yellow, for demonstrations 1 to 12: 'y' where they are (colour
// 14, beside the foreground), '.' where every dot is in the foreground.
const std::pair<std::string_view, std::string_view> yellow_demonstrations[] = {
    {"mesh200", "............"}, {"mesh350", "yyyy..y.y..."}, {"meshsolo", "yyyy..y.y..."}};

TEST(EveryVariant, TheColumnsOfEachDefaultPicture) {
  for (const Variant* v : variants::all) {
    const auto* want =
        std::find_if(std::begin(extents), std::end(extents), [&](const Extents& e) { return e.variant == v->name; });
    ASSERT_NE(want, std::end(extents)) << v->name << " has no extents in the table";
    for (int demo = 1; demo <= 12; ++demo) {
      const Screen s = testing_support::picture(*v, demo, 0, 0, 0);
      int left = s.width(), right = -1;
      for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
          if (s.pixel(x, y)) left = std::min(left, x), right = std::max(right, x);
      EXPECT_EQ(std::pair(left, right), want->columns[demo - 1]) << v->name << " demo " << demo;
    }
  }
}

// Yellow lower-horizon dots only where the variant's table asks for them. (A yellow pixel may be
// painted over later, so the colours are read from what the plot sets, not from the screen.)
TEST(EveryVariant, YellowOnlyWhereTheProfileSaysSo) {
  for (const Variant* v : variants::all) {
    const auto* want = std::find_if(std::begin(yellow_demonstrations), std::end(yellow_demonstrations),
                                    [&](const auto& y) { return y.first == v->name; });
    ASSERT_NE(want, std::end(yellow_demonstrations)) << v->name << " has no colours in the table";
    const auto foreground = static_cast<std::uint8_t>(v->mode.colours - 1);
    for (int demo = 1; demo <= 12; ++demo) {
      RecordingSink sink;
      Stores stores;
      draw_demonstration<float>(demo, input_for(*v, demo, 0, 0, 0), stores, sink);
      std::set<std::uint8_t> used;
      for (const SetPixel& p : sink.calls) used.insert(p.colour);
      const std::set<std::uint8_t> expected = want->second[static_cast<std::size_t>(demo - 1)] == 'y'
                                                  ? std::set<std::uint8_t>{14, foreground}
                                                  : std::set<std::uint8_t>{foreground};
      EXPECT_EQ(used, expected) << v->name << " demo " << demo;
    }
  }
}

// Both pixels of a pair are yellow when the lower test sets them; the upper test then paints
// the same pair in the default colour.
TEST(Colours, LowerTestPaintsBothPixelsOfThePair) {
  RecordingSink sink;
  Stores stores;
  disc_grid_plot<float>(RippledCone<float>{}, Domain::disc, input_for(variants::mesh350, 1, 0, 0, 0), stores, sink);
  ASSERT_GE(sink.calls.size(), 4u);
  EXPECT_EQ(sink.calls[0].colour, 14);
  EXPECT_EQ(sink.calls[1].colour, 14);
  EXPECT_EQ(sink.calls[0].column, 80);
  EXPECT_EQ(sink.calls[1].column, 560);
  EXPECT_EQ(sink.calls[2].colour, 15);
  EXPECT_EQ(sink.calls[3].colour, 15);
}

// meshsolo's extended-precision expressions move pixels: with these answers four pixels of
// demonstration 1 differ from the same profile evaluated step by step in single precision.
TEST(Precision, MeshsoloEvaluatesInExtendedPrecision) {
  Variant single_precision = variants::meshsolo;
  single_precision.arithmetic = arithmetic_in<Single>;
  const Screen extended = testing_support::picture(variants::meshsolo, 1, 5, 33, 45);
  const Screen rounded = testing_support::picture(single_precision, 1, 5, 33, 45);
  EXPECT_EQ(testing_support::differing_pixels(extended, rounded), 4u);
  EXPECT_EQ(extended.pixel(284, 317), 0);
  EXPECT_EQ(rounded.pixel(284, 317), 15);
}

}  // namespace
}  // namespace mesh::plot
