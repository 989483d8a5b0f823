// FastExtended against the extended arithmetic it stands in for: each operation's bound holds
// against long double (where long double is the x87 format), the surfaces and the plots' decisions
// take the values the extended type takes (plot::Extended: long double there, SoftExtended
// elsewhere), and meshsolo's pictures are the same whether the bound decides, the extended type
// always decides, or the fast path is not used at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "arith/fast_extended.h"
#include "plot/demonstration.h"
#include "tests/core/extended_checks.h"
#include "tests/core/support.h"
#include "variants/meshsolo.h"

namespace mesh::plot {
namespace {

using fast_detail::Approx;
using Fast = FastExtended<Extended>;
using Fallback = FastExtended<Extended, FastDecisions::always_fall_back>;

using testing_support::same_float;

// A test name from a case's name: its letters and digits, the rest as underscores.
std::string test_name(const char* name) {
  std::string out;
  for (const char c : std::string(name)) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
// --- Each operation's bound ---------------------------------------------------------------------
//
// An input is a double v with a bound e, standing for any extended value within e of it. For
// inputs drawn from a range, with bounds from none to wide, and for extended inputs anywhere in
// the interval (its ends included), the result's bound must hold against what long double gives
// for that extended input: within e (widened as where it decides), and the very value where e == 0.

struct Input {
  Approx approx;
  long double extended;  // a value within approx.e of approx.v
};

struct Operation {
  const char* name;
  int arity;
  Approx (*fast)(Approx, Approx, bool exact);  // the first pass (exact == false) or the second
  long double (*extended)(long double, long double);
  double low, high;  // the range of the inputs
};

#define MESH_BOTH_PASSES(call)         \
  [](Approx a, Approx b, bool exact) { \
    static_cast<void>(b);              \
    if (exact) {                       \
      constexpr bool pass = true;      \
      return call;                     \
    }                                  \
    constexpr bool pass = false;       \
    return call;                       \
  }
const Operation operations[] = {
    {"+", 2, MESH_BOTH_PASSES(fast_detail::add<pass>(a, b)), [](long double a, long double b) { return a + b; }, -40,
     40},
    {"-", 2, MESH_BOTH_PASSES(fast_detail::add<pass>(a, fast_detail::negate(b))),
     [](long double a, long double b) { return a - b; }, -40, 40},
    {"*", 2, MESH_BOTH_PASSES(fast_detail::multiply<pass>(a, b)), [](long double a, long double b) { return a * b; },
     -40, 40},
    {"/", 2, MESH_BOTH_PASSES(fast_detail::divide<pass>(a, b)), [](long double a, long double b) { return a / b; }, -40,
     40},
    {"sqrt", 1, MESH_BOTH_PASSES(fast_detail::square_root<pass>(a)),
     [](long double a, long double) { return std::sqrt(a); }, 0, 40},
    {"cos", 1, MESH_BOTH_PASSES(fast_detail::cosine<pass>(a)), [](long double a, long double) { return std::cos(a); },
     -60, 60},
    {"sin", 1, MESH_BOTH_PASSES(fast_detail::sine<pass>(a)), [](long double a, long double) { return std::sin(a); },
     -60, 60},
    {"cos far", 1, MESH_BOTH_PASSES(fast_detail::cosine<pass>(a)),
     [](long double a, long double) { return std::cos(a); }, -70000, 70000},
    {"exp", 1, MESH_BOTH_PASSES(fast_detail::exponential<pass>(a)),
     [](long double a, long double) { return std::exp(a); }, -40, 10},
    {"floor", 1, MESH_BOTH_PASSES(fast_detail::floor_of<pass>(a)),
     [](long double a, long double) { return std::floor(a); }, -40, 40},
};
#undef MESH_BOTH_PASSES

class FastExtendedBounds : public testing::TestWithParam<Operation> {};

// Inputs: a float (exact), a whole or half number (exact, on the floor's and rounding's edges),
// and doubles with bounds of every size, relative to the value and absolute.
Input draw_near(std::mt19937_64& random, double v, double e);

Input draw_input(std::mt19937_64& random, const Operation& op) {
  std::uniform_real_distribution<double> in_range(op.low, op.high);
  const int kind = static_cast<int>(random() % 7);
  const double v = kind == 1 ? std::round(in_range(random) * 2) / 2 : in_range(random);
  if (kind <= 1) {
    const float f = static_cast<float>(v);
    return {fast_detail::exact_value(static_cast<double>(f), true), static_cast<long double>(f)};
  }
  double e;
  switch (kind) {
    case 2: e = std::fabs(v) * 0x1p-53 * static_cast<double>(1 + random() % 4); break;  // a rounding or a few
    case 3: e = std::fabs(v) * 0x1p-40; break;
    case 4: e = 0x1p-30; break;
    case 5: e = 0x1p-12; break;
    default: {  // just off a whole number, by about as much as the bound
      const double whole = std::round(v);
      e = std::max(std::fabs(whole), 1.0) * 0x1p-52;
      return draw_near(random, whole + e * std::uniform_real_distribution<double>(-3, 3)(random), e);
    }
  }
  return draw_near(random, v, e);
}

// v ± e, and an extended value of that interval: either end, or anywhere inside it.
Input draw_near(std::mt19937_64& random, double v, double e) {
  std::uniform_real_distribution<long double> within(-1, 1);
  long double t = random() % 3 == 0 ? (random() % 2 ? 1.0L : -1.0L) : within(random);
  long double x = static_cast<long double>(v) + t * static_cast<long double>(e);
  // The ends themselves, rounded to the extended format, may fall just outside: pull them in.
  while (std::fabs(x - static_cast<long double>(v)) > static_cast<long double>(e))
    x = (x + static_cast<long double>(v)) / 2;
  return {{v, e}, x};
}

TEST_P(FastExtendedBounds, HoldAgainstLongDouble) {
  const Operation& op = GetParam();
  std::mt19937_64 random(std::hash<std::string>{}(op.name));
  int carried = 0;  // results decided from inputs that were not exact
  for (int i = 0; i < 300000; ++i) {
    const Input a = draw_input(random, op);
    const Input b = op.arity == 2 ? draw_input(random, op) : Input{{0, 0}, 0};
    const Approx r = op.fast(a.approx, b.approx, i % 2 == 1);
    const long double want = op.extended(a.extended, b.extended);
    if (r.e < std::numeric_limits<double>::infinity() && (a.approx.e > 0 || b.approx.e > 0)) ++carried;
    if (r.exact) {
      ASSERT_TRUE(static_cast<long double>(r.v) == want || (std::isnan(r.v) && std::isnan(want)))
          << op.name << " claims " << r.v << " exact for " << a.approx.v << ", " << b.approx.v;
      continue;
    }
    if (!(r.e < std::numeric_limits<double>::infinity())) continue;  // left to the extended type
    const long double distance = std::fabs(static_cast<long double>(r.v) - want);
    // The bound as the decisions use it, widened for the roundings of its own arithmetic.
    ASSERT_LE(distance, static_cast<long double>(r.e) * static_cast<long double>(fast_detail::widen))
        << op.name << " of " << a.approx.v << " ± " << a.approx.e << ", " << b.approx.v << " ± " << b.approx.e;
  }
  EXPECT_GT(carried, 0) << "no result from inexact inputs was decided";
}

INSTANTIATE_TEST_SUITE_P(Operations, FastExtendedBounds, testing::ValuesIn(operations),
                         [](const testing::TestParamInfo<Operation>& p) {
                           return test_name(p.param.name) + "_" + std::to_string(p.index);
                         });

#endif  // long double in the x87 format

// A stored value is decided from the double value only when all of its interval rounds to that
// float: here around the midpoints between floats, where a bound that is too small would decide
// wrongly, and at a tie, which is never decided.
TEST(FastExtendedStore, DecidedOnlyInsideTheFloatsInterval) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<float> floats(-100, 100);
  int decided = 0;
  for (int i = 0; i < 200000; ++i) {
    const float f = floats(random);
    const double midpoint = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1000.0f))) / 2;
    const double e = std::fabs(midpoint) * std::ldexp(1.0, -static_cast<int>(random() % 40) - 24);
    const double v = midpoint + e * std::uniform_real_distribution<double>(-3, 3)(random);
    const float g = static_cast<float>(v);
    if (!fast_detail::rounds_to({v, e}, g)) continue;
    ++decided;
    // Neither midpoint from g to its neighbours lies within e of v (the midpoints and the
    // differences are exact in double).
    for (const float neighbour : {std::nextafter(g, -1000.0f), std::nextafter(g, 1000.0f)}) {
      const double m = (static_cast<double>(g) + static_cast<double>(neighbour)) / 2;
      ASSERT_GT(std::fabs(v - m), e) << v << " ± " << e;
    }
  }
  EXPECT_GT(decided, 0);
  EXPECT_FALSE(fast_detail::rounds_to({1 + 0x1p-24, 0x1p-80}, static_cast<float>(1 + 0x1p-24)));  // a tie
  EXPECT_FALSE(fast_detail::rounds_to({0, 0x1p-80}, 0.0f));                                       // zero's sign
}

// --- The program's values --------------------------------------------------------------------------
//
// A differential table: each surface over each range, and the decisions the plots take between
// their evaluations, at many random points and at the points the plots themselves visit. The
// fast path's value must be the extended type's, bit for bit, and so must the always-falling-back
// one's.

struct ValueCase {
  const char* name;
  float (*fast)(float, float);
  float (*fallback)(float, float);
  float (*extended)(float, float);
};

template <template <class> class Surface>
constexpr ValueCase surface_case(const char* name) {
  return {name, [](float x, float y) { return Surface<Fast>{}(x, y); },
          [](float x, float y) { return Surface<Fallback>{}(x, y); },
          [](float x, float y) { return Surface<Extended>{}(x, y); }};
}

// The plots' decisions on two inputs, as floats: 0 or 1 for a comparison.
template <class E>
float projected(float y, float z) {
  // The projection at a viewing angle of y degrees: q from a depth and a height.
  const ViewingAngle a = prepare_angle<E>(y * 45);
  using V = Expr<E>;
  return store(floor((V(y) * a.cos_theta + V(z) * a.sin_theta) * 70 + 0.5));
}
template <class E>
float column_offset(float x, float scale) {
  using V = Expr<E>;
  return store(floor(V(x) * scale + 0.5));
}
template <class E>
float last_index(float k, float l) {  // both rules of a cut sweep line, with the dot density 64
  using V = Expr<E>;
  return store(floor(V(k) * l * 4 / 64)) + store(floor(V(k) / 64 * 4 * l));
}
template <class E>
float half_length(float x, float l) {
  using V = Expr<E>;
  return store(floor(sqrt(16 - V(x) * x) * l));
}
template <class E>
float keeps(float x, float y) {
  return static_cast<float>(mesh_keeps<E>(MeshDomain::diamond, x, y)) +
         2 * static_cast<float>(mesh_keeps<E>(MeshDomain::disc, x, y));
}
template <class E>
float steps(float i, float l) {  // a depth step and a cut: i/l, and k <= 2d
  using V = Expr<E>;
  return store(V(i) / l) + static_cast<float>(V(i) <= V(l) * 2);
}

// One operation on two floats, stored: the store that needs no bound.
enum class OneOperation { sum, difference, product, quotient, square_root };
template <class E, OneOperation op>
float one_operation(float x, float y) {
  using V = Expr<E>;
  switch (op) {
    case OneOperation::sum: return store(V(x) + y);
    case OneOperation::difference: return store(y - V(x));
    case OneOperation::product: return store(V(x) * y);
    case OneOperation::quotient: return store(V(x) / y);
    case OneOperation::square_root: return store(sqrt(V(x)));
  }
  return 0;
}

// (The argument names a template, which parentheses would not let it be.)
// NOLINTBEGIN(bugprone-macro-parentheses)
#define MESH_DECISION_CASE(name, function) \
  ValueCase { name, &function<Fast>, &function<Fallback>, &function<Extended> }
// NOLINTEND(bugprone-macro-parentheses)
#define MESH_OPERATION_CASE(name, op) \
  ValueCase { name, &one_operation<Fast, op>, &one_operation<Fallback, op>, &one_operation<Extended, op> }

const ValueCase value_cases[] = {
    surface_case<RippledCone>("rippled cone"),
    surface_case<TwinWave>("twin wave"),
    surface_case<Harmonic>("harmonic"),
    surface_case<DampedWave>("damped wave"),
    surface_case<SquareWaveRings>("square-wave rings"),
    surface_case<Bell>("bell"),
    surface_case<Well>("well"),
    surface_case<Crater>("crater"),
    MESH_DECISION_CASE("projected height", projected),
    MESH_DECISION_CASE("column offset", column_offset),
    MESH_DECISION_CASE("last index", last_index),
    MESH_DECISION_CASE("half length", half_length),
    MESH_DECISION_CASE("mesh keeps", keeps),
    MESH_DECISION_CASE("depth steps", steps),
    MESH_OPERATION_CASE("sum", OneOperation::sum),
    MESH_OPERATION_CASE("difference", OneOperation::difference),
    MESH_OPERATION_CASE("product", OneOperation::product),
    MESH_OPERATION_CASE("quotient", OneOperation::quotient),
    MESH_OPERATION_CASE("square root", OneOperation::square_root),
};
#undef MESH_DECISION_CASE
#undef MESH_OPERATION_CASE

struct Range {
  const char* name;
  float low, high;
  float grid;  // 0: any float of the range; otherwise multiples of 1/grid only
};

const Range ranges[] = {
    {"the ground square", -4, 4, 0}, {"near the centre", -0x1p-10f, 0x1p-10f, 0}, {"beyond the square", -200, 200, 0},
    {"eighths", -8, 8, 8},   // i/l and the mesh's quarter and half steps
    {"64ths", -64, 64, 64},  // j/D and k/d
    {"fifths", -10, 10, 5},  // densities that are no power of two
    {"whole numbers", -64, 64, 1},
};

class FastExtendedValues : public testing::TestWithParam<ValueCase> {};

TEST_P(FastExtendedValues, AsTheExtendedTypeOverEveryRange) {
  const ValueCase& c = GetParam();
  std::mt19937 random(std::hash<std::string>{}(c.name));
  for (const Range& r : ranges) {
    std::uniform_real_distribution<float> coordinate(r.low, r.high);
    for (int i = 0; i < 20000; ++i) {
      float x = coordinate(random), y = coordinate(random);
      if (r.grid != 0) x = std::round(x * r.grid) / r.grid, y = std::round(y * r.grid) / r.grid;
      const float want = c.extended(x, y);
      ASSERT_TRUE(same_float(c.fast(x, y), want)) << c.name << " over " << r.name << " at " << x << ", " << y;
      ASSERT_TRUE(same_float(c.fallback(x, y), want)) << c.name << " over " << r.name << " at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FastExtendedValues, testing::ValuesIn(value_cases),
                         [](const testing::TestParamInfo<ValueCase>& p) { return test_name(p.param.name); });

TEST(FastExtendedValues, ViewingAngleAsTheExtendedType) {
  for (const float a : testing_support::viewing_angles_to_try(3, 50000))
    ASSERT_TRUE((testing_support::same_viewing_angle<Fast, Extended>(a)));
}

// --- meshsolo's pictures ---------------------------------------------------------------------------

class FastExtendedPictures : public testing::TestWithParam<testing_support::PictureAnswers> {};

// The program's pictures (the bound deciding), with the fast path off (the extended type alone)
// and with every decision falling back: the same pixels.
TEST_P(FastExtendedPictures, SameWithTheFastPathOffOrAlwaysFallingBack) {
  Variant extended = variants::meshsolo, falling_back = variants::meshsolo;
  extended.arithmetic = arithmetic_in<Extended>;
  falling_back.arithmetic = arithmetic_in<FastExtended<Extended, FastDecisions::always_fall_back>>;
  const testing_support::PictureAnswers& a = GetParam();
  const Screen normal = testing_support::picture(variants::meshsolo, a.demo, a.line, a.dot, a.angle);
  EXPECT_EQ(
      testing_support::differing_pixels(normal, testing_support::picture(extended, a.demo, a.line, a.dot, a.angle)),
      0u);
  EXPECT_EQ(
      testing_support::differing_pixels(normal, testing_support::picture(falling_back, a.demo, a.line, a.dot, a.angle)),
      0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, FastExtendedPictures, testing::ValuesIn(testing_support::meshsolo_answers()));

}  // namespace
}  // namespace mesh::plot
