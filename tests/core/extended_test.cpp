// SoftExtended against the x87 unit it stands in for: every operation bit for bit against long
// double, cos, sin and exp against the C library and a 113-bit reference, the surfaces and the
// viewing angle value for value, and meshsolo's pictures pixel for pixel.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "builds/meshsolo.h"
#include "plot/extended.h"
#include "tests/core/support.h"

static_assert(std::numeric_limits<long double>::digits == 64, "the reference is the x87 extended format");

namespace mesh::plot {
namespace {

__extension__ typedef __float128 Quad;

// The two types share their encoding: the significand, then the sign and the biased exponent.
SoftExtended soft(long double v) {
  unsigned char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return SoftExtended::from_bits(sign_exponent, significand);
}

long double hard(SoftExtended x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = x.significand();
  const std::uint16_t sign_exponent = x.sign_exponent();
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

std::string show(long double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", v);
  return text;
}

// The same encoding; any two not-a-numbers count as the same.
testing::AssertionResult same(SoftExtended got, long double want) {
  const SoftExtended w = soft(want);
  if (std::isnan(want) ? got.is_nan() : got.sign_exponent() == w.sign_exponent() && got.significand() == w.significand())
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << show(hard(got)) << ", long double gives " << show(want);
}

testing::AssertionResult same_float(float got, float want) {
  if (std::isnan(want) ? std::isnan(got) : std::memcmp(&got, &want, sizeof got) == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << got << " (" << std::hexfloat << got << "), long double gives " << want
                                     << " (" << want << ")";
}

// --- Values to try ----------------------------------------------------------------------------

long double with(bool negative, int biased, std::uint64_t significand) {
  return hard(SoftExtended::from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand));
}

const std::vector<long double> edges = {
    0.0L,
    -0.0L,
    1.0L,
    -1.0L,
    std::numeric_limits<long double>::infinity(),
    -std::numeric_limits<long double>::infinity(),
    std::numeric_limits<long double>::quiet_NaN(),
    std::numeric_limits<long double>::max(),
    -std::numeric_limits<long double>::max(),
    std::numeric_limits<long double>::min(),                 // the smallest normal
    std::numeric_limits<long double>::denorm_min(),          // the smallest subnormal
    with(false, 0, ~std::uint64_t{0} >> 1),                  // the largest subnormal
    with(false, 16383, ~std::uint64_t{0}),                   // just below 2
    with(true, 16383 + 63, std::uint64_t{1} << 63 | 1),      // 2^63 + 1, negative
    static_cast<long double>(FLT_MAX),
    static_cast<long double>(FLT_MIN),
    static_cast<long double>(FLT_TRUE_MIN),
    0.5L,
    3.0L,
};

// Random values of a family: significands at random, exponents in a range, either sign.
struct Draw {
  std::mt19937_64 random{20261220};
  long double finite(int min_biased, int max_biased) {
    const int biased = min_biased + static_cast<int>(random() % static_cast<std::uint64_t>(max_biased - min_biased + 1));
    const std::uint64_t significand = biased == 0 ? random() >> (1 + random() % 63) : random() | std::uint64_t{1} << 63;
    return with(random() & 1, biased, significand);
  }
  // Near 1 (exponents -64 to 64), the whole range with subnormals, or an edge.
  long double any() {
    switch (random() % 8) {
      case 0: return edges[random() % edges.size()];
      case 1: case 2: return finite(0, 0x7ffe);
      default: return finite(16383 - 64, 16383 + 64);
    }
  }
  // A partner for a: close to it (cancellation), a half or a quarter of an ulp of it away (ties
  // and near ties), or anything.
  long double partner(long double a) {
    if (!std::isfinite(a) || a == 0) return any();
    int exponent;
    std::frexp(a, &exponent);
    switch (random() % 6) {
      case 0: return -a * (1 + std::ldexp(static_cast<long double>(random() % 7), -63));
      case 1: return std::ldexp(static_cast<long double>(random() % 5 + 1), exponent - 65 - static_cast<int>(random() % 3)) *
                     (random() & 1 ? 1 : -1);
      case 2: return a * static_cast<long double>(random() % 9 + 1);
      default: return any();
    }
  }
};

// --- Operations, bit for bit ------------------------------------------------------------------

// The arithmetic works in constant expressions too.
static_assert(SoftExtended(1) + SoftExtended(2) == SoftExtended(3));
static_assert(static_cast<float>(SoftExtended(1.0f) / SoftExtended(3)) == 1.0f / 3);
static_assert(floor(-SoftExtended(0.5)) == SoftExtended(-1));

TEST(SoftExtendedOperations, ArithmeticAndComparisonsAsTheX87Unit) {
  Draw draw;
  for (int i = 0; i < 400000; ++i) {
    const long double a = draw.any();
    const long double b = i % 2 ? draw.partner(a) : draw.any();
    const SoftExtended sa = soft(a), sb = soft(b);
    ASSERT_TRUE(same(sa + sb, a + b)) << show(a) << " + " << show(b);
    ASSERT_TRUE(same(sa - sb, a - b)) << show(a) << " - " << show(b);
    ASSERT_TRUE(same(sa * sb, a * b)) << show(a) << " * " << show(b);
    ASSERT_TRUE(same(sa / sb, a / b)) << show(a) << " / " << show(b);
    ASSERT_EQ(sa < sb, a < b) << show(a) << " < " << show(b);
    ASSERT_EQ(sa <= sb, a <= b) << show(a) << " <= " << show(b);
    ASSERT_EQ(sa > sb, a > b) << show(a) << " > " << show(b);
    ASSERT_EQ(sa >= sb, a >= b) << show(a) << " >= " << show(b);
    ASSERT_EQ(sa == sb, a == b) << show(a) << " == " << show(b);
    ASSERT_EQ(sa != sb, a != b) << show(a) << " != " << show(b);
  }
}

TEST(SoftExtendedOperations, SquareRootFloorNegationAsTheX87Unit) {
  Draw draw;
  for (int i = 0; i < 300000; ++i) {
    const long double a = i % 3 ? std::fabs(draw.any()) : draw.any();
    // Values with few fraction bits, where the floor has to carry.
    const long double b = std::ldexp(std::floor(std::ldexp(draw.finite(16383 - 4, 16383 + 70), -20)), 20) +
                          (i % 2 ? -0.5L : 0.25L);
    ASSERT_TRUE(same(sqrt(soft(a)), std::sqrt(a))) << "sqrt " << show(a);
    ASSERT_TRUE(same(floor(soft(a)), std::floor(a))) << "floor " << show(a);
    ASSERT_TRUE(same(floor(soft(b)), std::floor(b))) << "floor " << show(b);
    ASSERT_TRUE(same(-soft(a), -a)) << "- " << show(a);
  }
}

// Every float, double and integer is a long double exactly; the way back to float rounds once.
TEST(SoftExtendedOperations, ConversionsAsTheX87Unit) {
  Draw draw;
  for (int i = 0; i < 300000; ++i) {
    const auto f = __builtin_bit_cast(float, static_cast<std::uint32_t>(draw.random()));
    const auto d = __builtin_bit_cast(double, draw.random());
    const auto n = static_cast<std::int64_t>(draw.random()) >> (draw.random() % 64);
    ASSERT_TRUE(same(SoftExtended(f), static_cast<long double>(f))) << f;
    ASSERT_TRUE(same(SoftExtended(d), static_cast<long double>(d))) << d;
    ASSERT_TRUE(same(SoftExtended(n), static_cast<long double>(n))) << n;
    ASSERT_TRUE(same(SoftExtended(static_cast<int>(n)), static_cast<long double>(static_cast<int>(n)))) << n;
    // To float: around the whole float range, subnormal floats and overflow included, with the
    // 40 dropped bits often exactly a half.
    long double x = draw.finite(16383 - 160, 16383 + 130);
    if (i % 2) {
      x = with(std::signbit(x), soft(x).field(), (soft(x).significand() & ~((std::uint64_t{1} << 40) - 1)) | std::uint64_t{1} << 39);
    }
    ASSERT_TRUE(same_float(static_cast<float>(soft(x)), static_cast<float>(x))) << show(x);
  }
  for (long double x : edges) EXPECT_TRUE(same_float(static_cast<float>(soft(x)), static_cast<float>(x))) << show(x);
  for (std::int64_t n : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), std::int64_t{-1}})
    EXPECT_TRUE(same(SoftExtended(n), static_cast<long double>(n))) << n;
  EXPECT_TRUE(same(SoftExtended(std::numeric_limits<std::uint64_t>::max()),
                   static_cast<long double>(std::numeric_limits<std::uint64_t>::max())));
}

// Where the machine has no 64 × 64-bit multiply, the product is made of 32-bit halves.
TEST(SoftExtendedOperations, ProductByHalvesIsTheFullProduct) {
  std::mt19937_64 random(7);
  std::vector<std::uint64_t> values = {0, 1, 0xffffffff, 0x100000000, ~std::uint64_t{0}, std::uint64_t{1} << 63};
  for (int i = 0; i < 2000; ++i) values.push_back(random() >> (random() % 64));
  for (std::uint64_t a : values)
    for (std::uint64_t b : {values[random() % values.size()], values[random() % values.size()], a}) {
      const extended_detail::uint128 exact = static_cast<extended_detail::uint128>(a) * b;
      ASSERT_TRUE(extended_detail::product_by_halves(a, b) == exact) << a << " × " << b;
    }
}

// --- cos, sin and exp -------------------------------------------------------------------------

constexpr long double infinity = std::numeric_limits<long double>::infinity();

// What the 113-bit reference says of a result: its value rounded to 64 bits, and whether that
// rounding is certain (the reference is not so close to a midpoint between two 64-bit values
// that its own error could put it on the wrong side).
struct Reference {
  long double rounded;
  bool certain;
};

Reference reference(Quad exact) {
  const auto rounded = static_cast<long double>(exact);
  if (!std::isfinite(rounded) || rounded == 0) return {rounded, false};
  const Quad below = (static_cast<Quad>(rounded) + std::nextafter(rounded, -infinity)) / 2;
  const Quad above = (static_cast<Quad>(rounded) + std::nextafter(rounded, infinity)) / 2;
  const Quad margin = fabsq(exact) * static_cast<Quad>(0x1p-106);
  return {rounded, fabsq(exact - below) > margin && fabsq(exact - above) > margin};
}

struct Function {
  const char* name;
  SoftExtended (*soft)(SoftExtended);
  long double (*library)(long double);
  Quad (*exact)(Quad);
};
const Function cosine{"cos", [](SoftExtended x) { return cos(x); }, [](long double x) { return std::cos(x); }, cosq};
const Function sine{"sin", [](SoftExtended x) { return sin(x); }, [](long double x) { return std::sin(x); }, sinq};
const Function exponential{"exp", [](SoftExtended x) { return exp(x); }, [](long double x) { return std::exp(x); }, expq};

struct Arguments {
  const Function* function;
  const char* what;
  int count;
  std::function<long double(Draw&)> draw;
};

void PrintTo(const Arguments& a, std::ostream* os) { *os << a.function->name << " of " << a.what; }

class SoftExtendedFunctions : public testing::TestWithParam<Arguments> {};

// Each result is the correctly rounded one wherever the reference can tell, and never more than
// one ulp from the library's (whose own results are not always correctly rounded: how often
// they differ is printed).
TEST_P(SoftExtendedFunctions, CorrectlyRoundedAndWithinAnUlpOfTheLibrary) {
  const Arguments& a = GetParam();
  Draw draw;
  int differ = 0, library_wrong = 0, uncertain = 0;
  for (int i = 0; i < a.count; ++i) {
    const long double x = a.draw(draw);
    const long double got = hard(a.function->soft(soft(x)));
    const long double library = a.function->library(x);
    const Reference r = reference(a.function->exact(static_cast<Quad>(x)));
    if (r.certain) {
      ASSERT_TRUE(same(soft(got), r.rounded)) << a.function->name << "(" << show(x) << "): the reference rounds to "
                                              << show(r.rounded);
    } else {
      ++uncertain;
    }
    if (!same(soft(got), library)) {
      ++differ;
      library_wrong += r.certain;
      ASSERT_TRUE(got == std::nextafter(library, infinity) || got == std::nextafter(library, -infinity))
          << a.function->name << "(" << show(x) << ") is " << show(got) << ", the library gives " << show(library);
    }
  }
  std::printf("%s of %s: %d of %d results differ from the library's by one ulp (%d where the reference shows the "
              "library's wrong); %d the reference cannot tell\n",
              a.function->name, a.what, differ, a.count, library_wrong, uncertain);
}

// Floats in [lo, hi), and 64-bit values in [lo, hi).
float uniform(Draw& d, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(d.random); }
long double float_in(Draw& d, float lo, float hi) { return static_cast<long double>(uniform(d, lo, hi)); }
long double extended_in(Draw& d, long double lo, long double hi) {
  return lo + (hi - lo) * std::ldexp(static_cast<long double>(d.random()), -64);
}
// The viewing angle θ = (a·3.14159)/180 for an angle a in degrees, as prepare_angle stores it.
long double theta(float degrees) { return static_cast<long double>(store(Expr<long double>(degrees) * 3.14159 / 180)); }

INSTANTIATE_TEST_SUITE_P(
    Ranges, SoftExtendedFunctions,
    testing::Values(
        // The surfaces take cos of a distance r < 6 (stored as float) times 1 to 5, and exp of
        // -r or -r²/4 and -r²/2, at most 20 in magnitude.
        Arguments{&cosine, "the surfaces' arguments", 200000,
                  [](Draw& d) { return float_in(d, 0, 6) * static_cast<long double>(d.random() % 5 + 1); }},
        Arguments{&cosine, "64-bit values up to 30", 100000, [](Draw& d) { return extended_in(d, -30, 30); }},
        Arguments{&exponential, "the surfaces' arguments", 200000, [](Draw& d) { return -float_in(d, 0, 20); }},
        Arguments{&exponential, "64-bit values from -20 to 0", 100000, [](Draw& d) { return extended_in(d, -20, 0); }},
        Arguments{&exponential, "the whole range of normal results", 100000,
                  [](Draw& d) { return d.random() % 8 ? extended_in(d, -11355, 11356) : d.finite(16383 - 70, 16383 - 60); }},
        // The viewing angle: every angle a float can hold is accepted from demonstration 6 on.
        Arguments{&sine, "viewing angles up to 360 degrees", 100000, [](Draw& d) { return theta(uniform(d, 0, 360)); }},
        Arguments{&cosine, "viewing angles up to 360 degrees", 100000, [](Draw& d) { return theta(uniform(d, 0, 360)); }},
        Arguments{&sine, "viewing angles up to the largest float", 100000,
                  [](Draw& d) { return theta(__builtin_bit_cast(float, static_cast<std::uint32_t>(d.random() % 0x7f7fffff))); }},
        Arguments{&cosine, "viewing angles up to the largest float", 100000,
                  [](Draw& d) { return theta(__builtin_bit_cast(float, static_cast<std::uint32_t>(d.random() % 0x7f7fffff))); }},
        // Small arguments, where the series are used without the tables.
        Arguments{&cosine, "arguments from 2^-40 to 2^-9", 100000, [](Draw& d) { return d.finite(16383 - 40, 16383 - 10); }},
        Arguments{&sine, "arguments from 2^-40 to 2^-9", 100000, [](Draw& d) { return d.finite(16383 - 40, 16383 - 10); }},
        Arguments{&exponential, "arguments from 2^-66 to 2^-39", 100000, [](Draw& d) { return d.finite(16383 - 66, 16383 - 40); }},
        // Every finite argument, subnormal to the largest, and near multiples of pi/2.
        Arguments{&sine, "the whole range", 100000, [](Draw& d) { return d.finite(0, 0x7ffe); }},
        Arguments{&cosine, "the whole range", 100000, [](Draw& d) { return d.finite(0, 0x7ffe); }},
        Arguments{&cosine, "values near multiples of pi/2", 100000,
                  [](Draw& d) {
                    const Quad half_pi = 2 * atanq(1);
                    return static_cast<long double>(static_cast<Quad>(d.random() % 100000) * half_pi) *
                           (1 + std::ldexp(static_cast<long double>(static_cast<std::int64_t>(d.random() % 201) - 100), -62));
                  }}));

// Outside the finite arguments, where the results are exact, at the ends of exp's range, and
// where a leading part of the result is itself a midpoint between two 64-bit values, so that only
// the terms after it decide (too close for the 113-bit reference to tell): 1 - r^2/2 for r an odd
// multiple of 2^-32, 1 + x for x = ±2^-65, 2^-64 and their neighbours. The expected values of
// these are what the next term of the series says; the C library's expl gives the other
// neighbour for two of them (exp(-3·2^-65) and exp(2^-64)), which is why it is not the judge.
struct Edge {
  const Function* function;
  long double x;
  long double expected;
};

void PrintTo(const Edge& e, std::ostream* os) { *os << e.function->name << "(" << show(e.x) << ")"; }

class SoftExtendedEdges : public testing::TestWithParam<Edge> {};

TEST_P(SoftExtendedEdges, ExactOrDecidedByTheSeries) {
  const Edge& e = GetParam();
  EXPECT_TRUE(same(e.function->soft(soft(e.x)), e.expected));
}

const long double nan = std::numeric_limits<long double>::quiet_NaN();
const long double tiny = std::numeric_limits<long double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Values, SoftExtendedEdges,
    testing::Values(
        Edge{&cosine, 0.0L, 1}, Edge{&cosine, -0.0L, 1}, Edge{&cosine, infinity, nan}, Edge{&cosine, nan, nan},
        Edge{&cosine, tiny, 1}, Edge{&sine, 0.0L, 0.0L}, Edge{&sine, -0.0L, -0.0L}, Edge{&sine, -infinity, nan},
        Edge{&sine, nan, nan}, Edge{&sine, -tiny, -tiny}, Edge{&sine, 0x1p-40L, 0x1p-40L},
        Edge{&exponential, 0.0L, 1}, Edge{&exponential, -0.0L, 1}, Edge{&exponential, infinity, infinity},
        Edge{&exponential, -infinity, 0}, Edge{&exponential, nan, nan}, Edge{&exponential, 11357, infinity},
        Edge{&exponential, -11500, 0}, Edge{&exponential, tiny, 1}, Edge{&exponential, -0x1p-66L, 1},
        // 1 - (2j+1)/2 · 2^-64 + ((2j+1)^4/24) · 2^-128: just above the midpoint, so up.
        Edge{&cosine, 0x1p-32L, 1}, Edge{&cosine, 3 * 0x1p-32L, 1 - 4 * 0x1p-64L},
        Edge{&cosine, 5 * 0x1p-32L, 1 - 12 * 0x1p-64L}, Edge{&cosine, 7 * 0x1p-32L, 1 - 24 * 0x1p-64L},
        // 1 - 2^-65 + 2^-131 is above the midpoint 1 - 2^-65; one step of x further and below it.
        Edge{&exponential, -0x1p-65L, 1}, Edge{&exponential, -(0x1p-65L + 0x1p-128L), 1 - 0x1p-64L},
        Edge{&exponential, -3 * 0x1p-65L, 1 - 0x1p-64L},
        // 1 + 2^-64 + 2^-129 is above the midpoint 1 + 2^-64, 1 + 2^-64 - 2^-128 + 2^-129 below it.
        Edge{&exponential, 0x1p-64L, 1 + 0x1p-63L}, Edge{&exponential, 0x1p-64L - 0x1p-128L, 1},
        // The finite argument closest to a multiple of pi/2 (tools/extended_tables.py --closest),
        // with the library's results, which the 113-bit reference confirms.
        Edge{&cosine, 0xf.28ab66522546ee1p+10591L, -0xb.05944258a463fafp-79L},
        Edge{&sine, 0xf.28ab66522546ee1p+10591L, -1}));

// --- The program's values ---------------------------------------------------------------------

template <template <class> class Surface>
void expect_same_surface(const char* name) {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> coordinate(-4, 4);
  for (int i = 0; i < 100000; ++i) {
    const float x = coordinate(random), y = coordinate(random);
    ASSERT_TRUE(same_float(Surface<SoftExtended>{}(x, y), Surface<long double>{}(x, y))) << name << " at " << x << ", " << y;
  }
}

TEST(SoftExtendedProgram, SurfacesStoreWhatLongDoubleStores) {
  expect_same_surface<RippledCone>("rippled cone");
  expect_same_surface<TwinWave>("twin wave");
  expect_same_surface<Harmonic>("harmonic");
  expect_same_surface<DampedWave>("damped wave");
  expect_same_surface<SquareWaveRings>("square-wave rings");
  expect_same_surface<Bell>("bell");
  expect_same_surface<Well>("well");
  expect_same_surface<Crater>("crater");
}

TEST(SoftExtendedProgram, ViewingAngleAsLongDouble) {
  std::mt19937 random(2);
  std::vector<float> angles = {0.01f, 45, 89.9f, 90, 180, 270, 359.9f, 360, 400, 1e30f, 1e38f, FLT_MAX};
  for (int i = 0; i < 100000; ++i) {
    angles.push_back(i % 2 ? std::uniform_real_distribution<float>(0, 360)(random)
                           : __builtin_bit_cast(float, static_cast<std::uint32_t>(random() % 0x7f7fffff)));
  }
  for (float a : angles) {
    const ViewingAngle s = prepare_angle<SoftExtended>(a), l = prepare_angle<long double>(a);
    ASSERT_TRUE(same_float(s.theta, l.theta)) << a;
    ASSERT_TRUE(same_float(s.sin_theta, l.sin_theta)) << a;
    ASSERT_TRUE(same_float(s.cos_theta, l.cos_theta)) << a;
  }
}

// meshsolo drawn with SoftExtended: the same pixels as with long double.
struct Answers {
  int demo;
  float line, dot, angle;  // as typed; 0 takes the default
};

void PrintTo(const Answers& a, std::ostream* os) {
  *os << "demo " << a.demo << " answers " << a.line << ", " << a.dot << ", " << a.angle;
}

class SoftExtendedPictures : public testing::TestWithParam<Answers> {};

TEST_P(SoftExtendedPictures, MeshsoloAsInLongDouble) {
  Build soft_build = builds::meshsolo;
  soft_build.arithmetic = arithmetic_in<SoftExtended>;
  const Answers& a = GetParam();
  const Screen extended = testing_support::picture(builds::meshsolo, a.demo, a.line, a.dot, a.angle);
  const Screen software = testing_support::picture(soft_build, a.demo, a.line, a.dot, a.angle);
  EXPECT_EQ(testing_support::differing_pixels(extended, software), 0u);
}

std::vector<Answers> answers() {
  std::vector<Answers> all;
  for (int demo = 1; demo <= demonstration_count; ++demo) {
    all.push_back({demo, 0, 0, 0});                         // the defaults
    all.push_back({demo, 8, demo == 9 ? 8.0f : 64.0f, 0});  // the largest densities
  }
  all.push_back({1, 5, 33, 45});  // where the extended precision moves pixels
  // Other angles: from above, from the side, from below, and beyond a turn (accepted from
  // demonstration 6 on, the default before it).
  const float angles[] = {0.01f, 89.9f, 90, 180, 359.9f, 400, 1e30f, 1e38f};
  for (int k = 0; k < 8; ++k) {
    all.push_back({1 + k, 0, 0, angles[k]});
    all.push_back({5 + k, 0, 0, angles[k]});
  }
  // Fractional and negative densities.
  for (int demo : {1, 3, 5, 6, 8, 10, 12}) {
    all.push_back({demo, 2.3f, 33.5f, 0});
    all.push_back({demo, 0.7f, 5.5f, 61.3f});
    all.push_back({demo, -3, 0, 0});
    all.push_back({demo, 0, -2, 0});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Answers, SoftExtendedPictures, testing::ValuesIn(answers()));

}  // namespace
}  // namespace mesh::plot
