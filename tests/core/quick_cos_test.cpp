// quick_cos within its bound of the true cosine (MPFR), and the single-precision cos that uses it
// the C library's own, rounded to float, float for float.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "arith/expr.h"

namespace mesh::plot {
namespace {

// Where cos is hardest to compute to a bound: beside the whole multiples of π/2 up to 64 (tiny
// results, and the argument's reduction), at both ends of the range, and at zero.
std::vector<double> hard_arguments() {
  std::vector<double> xs{
      0.0, -0.0, quick_cos_largest, -quick_cos_largest, 0x1p-30, std::nextafter(quick_cos_largest, 0)};
  for (int k = -41; k <= 41; ++k) {
    const double centre = k * 1.5707963267948966;
    const float f = static_cast<float>(centre);
    double below = centre, above = centre;
    float fbelow = f, fabove = f;
    for (int step = 0; step < 40; ++step) {
      xs.insert(xs.end(), {below, above, static_cast<double>(fbelow), static_cast<double>(fabove)});
      below = std::nextafter(below, -100.0);
      above = std::nextafter(above, 100.0);
      fbelow = std::nextafter(fbelow, -100.0f);
      fabove = std::nextafter(fabove, 100.0f);
    }
    // The ends of the quarter around it, where the reduction switches between sin and cos.
    for (const double edge : {centre - 0.7853981633974483, centre + 0.7853981633974483}) {
      double x = edge;
      for (int step = 0; step < 20; ++step, x = std::nextafter(x, 100.0)) xs.push_back(x);
    }
  }
  std::erase_if(xs, [](double x) { return !(std::fabs(x) <= quick_cos_largest); });
  return xs;
}

TEST(QuickCos, WithinItsBoundOfTheTrueCosine) {
  std::vector<double> xs = hard_arguments();
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> anywhere(-quick_cos_largest, quick_cos_largest);
  for (int i = 0; i < 100000; ++i) {
    xs.push_back(anywhere(random));
    xs.push_back(static_cast<double>(static_cast<float>(anywhere(random))));  // as the plots' arguments are
  }
  mpfr_t x, c, d;
  mpfr_inits2(160, x, c, d, static_cast<mpfr_ptr>(nullptr));
  double worst = 0;
  for (const double v : xs) {
    mpfr_set_d(x, v, MPFR_RNDN);
    mpfr_cos(c, x, MPFR_RNDN);
    mpfr_sub_d(d, c, quick_cos(v), MPFR_RNDN);
    const double error = std::fabs(mpfr_get_d(d, MPFR_RNDU));
    worst = std::max(worst, error);
    ASSERT_LE(error, quick_cos_error) << std::hexfloat << v;
  }
  mpfr_clears(x, c, d, static_cast<mpfr_ptr>(nullptr));
  // The bound holds with room: the analysis gives a quarter of it.
  EXPECT_LE(worst, quick_cos_error / 4) << std::hexfloat << worst;
}

// Every float with a bit pattern in a stride through the range, and the hard arguments as floats:
// the single-precision cos is the C library's double cos rounded to float, to the bit.
TEST(FloatCos, IsTheLibrarysCosRounded) {
  std::vector<float> vs;
  for (const double x : hard_arguments()) vs.push_back(static_cast<float>(x));
  const auto largest = std::bit_cast<std::uint32_t>(static_cast<float>(quick_cos_largest) * 1.01f);
  for (std::uint32_t bits = 0; bits <= largest; bits += 97) {
    vs.push_back(std::bit_cast<float>(bits));
    vs.push_back(-std::bit_cast<float>(bits));
  }
  for (const float v : vs) {
    const float expected = static_cast<float>(std::cos(static_cast<double>(v)));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(float_cos(v)), std::bit_cast<std::uint32_t>(expected)) << std::hexfloat << v;
  }
}

}  // namespace
}  // namespace mesh::plot
