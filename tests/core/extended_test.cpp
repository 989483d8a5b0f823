// SoftExtended against the x87 unit it stands in for.
//  - On every machine: each operation, the conversions and cos, sin and exp against MPFR set to
//    the x87 format (a 64-bit significand, its exponent range and its subnormals, rounded to
//    nearest), bit for bit; not-a-number operands as the x87 unit chooses among them.
//  - Where long double is the x87 format (x86-64): every operation bit for bit against long
//    double, not-a-numbers included; cos, sin and exp against the C library and MPFR; the
//    surfaces and the viewing angle value for value; and meshsolo's pictures pixel for pixel.
#include <gtest/gtest.h>

#include <bit>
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

// MPFR declares its functions of std::intmax_t only after <cstdint>.
#include <mpfr.h>

#include "arith/extended.h"
#include "tests/core/extended_checks.h"
#include "tests/core/support.h"
#include "variants/meshsolo.h"

namespace mesh::plot {
namespace {

using testing_support::same_float;

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = top_bit >> 1;

SoftExtended encoded(bool negative, int biased, std::uint64_t significand) {
  return SoftExtended::from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand);
}

std::string bits(SoftExtended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", x.sign_exponent(), static_cast<unsigned long long>(x.significand()));
  return text;
}

// The same encoding, not-a-numbers included.
testing::AssertionResult same_bits(SoftExtended got, SoftExtended want) {
  if (got.sign_exponent() == want.sign_exponent() && got.significand() == want.significand())
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << bits(got) << ", the reference gives " << bits(want);
}

// --- MPFR in the x87 format -------------------------------------------------------------------

// The exponent range of the x87 format in MPFR's terms (x = m·2^e, 1/2 <= m < 1): the largest
// value is below 2^16384, the smallest subnormal 2^-16445. Set for as long as it lives.
class X87Range {
 public:
  X87Range() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
  }
  ~X87Range() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  X87Range(const X87Range&) = delete;
  X87Range& operator=(const X87Range&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
};

// An MPFR number of `precision` bits.
class Mpfr {
 public:
  explicit Mpfr(mpfr_prec_t precision = 64) { mpfr_init2(v_, precision); }
  ~Mpfr() { mpfr_clear(v_); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_ptr get() { return v_; }

 private:
  mpfr_t v_;
};

// x exactly (not-a-number without its payload, which MPFR has not).
void set(mpfr_ptr r, SoftExtended x) {
  if (x.is_nan()) {
    mpfr_set_nan(r);
  } else if (x.is_infinity()) {
    mpfr_set_inf(r, x.negative() ? -1 : 1);
  } else if (x.is_zero()) {
    mpfr_set_zero(r, x.negative() ? -1 : 1);
  } else {
    const auto [exponent, significand] = x.normalized();
    mpfr_set_uj_2exp(r, significand, exponent - 63, MPFR_RNDN);
    if (x.negative()) mpfr_neg(r, r, MPFR_RNDN);
  }
}

// A value of the x87 format (rounded to it already) as SoftExtended; not-a-number is the one an
// invalid operation gives.
SoftExtended value_of(mpfr_ptr r) {
  const bool negative = mpfr_signbit(r);
  if (mpfr_nan_p(r)) return SoftExtended::invalid();
  if (mpfr_inf_p(r)) return SoftExtended::infinity(negative);
  if (mpfr_zero_p(r)) return SoftExtended::zero(negative);
  const mpfr_exp_t e = mpfr_get_exp(r);
  const int biased = static_cast<int>(e) - 1 + SoftExtended::bias;
  Mpfr scaled;
  mpfr_abs(scaled.get(), r, MPFR_RNDN);
  // The significand as a whole number: 64 bits of a normal value, below 2^63 for a subnormal one.
  mpfr_mul_2si(scaled.get(), scaled.get(), biased >= 1 ? 64 - e : SoftExtended::bias - 1 + 63, MPFR_RNDN);
  return encoded(negative, biased >= 1 ? biased : 0, mpfr_get_uj(scaled.get(), MPFR_RNDN));
}

// The result of an MPFR operation, rounded once to the x87 format (subnormals too).
template <class Operation>
SoftExtended x87(Operation operation) {
  const X87Range range;
  Mpfr r;
  const int ternary = operation(r.get());
  mpfr_subnormalize(r.get(), ternary, MPFR_RNDN);
  return value_of(r.get());
}

int floor_of(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_rint(r, x, MPFR_RNDD); }

using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

SoftExtended x87(Binary f, SoftExtended a, SoftExtended b) {
  const X87Range range;
  Mpfr ma, mb;
  set(ma.get(), a);
  set(mb.get(), b);
  return x87([&](mpfr_ptr r) { return f(r, ma.get(), mb.get(), MPFR_RNDN); });
}

SoftExtended x87(Unary f, SoftExtended a) {
  const X87Range range;
  Mpfr ma;
  set(ma.get(), a);
  return x87([&](mpfr_ptr r) { return f(r, ma.get(), MPFR_RNDN); });
}

// --- Values to try, as encodings --------------------------------------------------------------

const std::vector<SoftExtended> soft_edges = {
    SoftExtended::zero(false),
    SoftExtended::zero(true),
    SoftExtended(1),
    SoftExtended(-1),
    SoftExtended::infinity(false),
    SoftExtended::infinity(true),
    encoded(false, 0x7ffe, ~std::uint64_t{0}),  // the largest finite
    encoded(true, 0x7ffe, ~std::uint64_t{0}),
    encoded(false, 1, top_bit),                 // the smallest normal
    encoded(false, 0, 1),                       // the smallest subnormal
    encoded(false, 0, ~std::uint64_t{0} >> 1),  // the largest subnormal
    encoded(false, 16383, ~std::uint64_t{0}),   // just below 2
    encoded(true, 16383 + 63, top_bit | 1),     // 2^63 + 1, negative
    SoftExtended(FLT_MAX),
    SoftExtended(FLT_MIN),
    SoftExtended(FLT_TRUE_MIN),
    SoftExtended(0.5),
    SoftExtended(3),
};

// Random encodings of a family: significands at random, exponents in a range, either sign.
struct Encodings {
  std::mt19937_64 random{20261221};
  SoftExtended finite(int min_biased, int max_biased) {
    const int biased =
        min_biased + static_cast<int>(random() % static_cast<std::uint64_t>(max_biased - min_biased + 1));
    const std::uint64_t significand = biased == 0 ? random() >> (1 + random() % 63) : random() | top_bit;
    return encoded(random() & 1, biased, significand);
  }
  // Near 1 (exponents -64 to 64), the whole range with subnormals, or an edge.
  SoftExtended any() {
    switch (random() % 8) {
      case 0: return soft_edges[random() % soft_edges.size()];
      case 1:
      case 2: return finite(0, 0x7ffe);
      default: return finite(16383 - 64, 16383 + 64);
    }
  }
  // A partner for a: close to it (cancellation), a half or a quarter of an ulp of it away (ties
  // and near ties), a small multiple of it, or anything.
  SoftExtended partner(SoftExtended a) {
    if (a.field() < 1 || a.field() > 0x7ffe - 4) return any();
    switch (random() % 6) {
      case 0: {
        const std::uint64_t step = random() % 7;
        const std::uint64_t significand = a.significand() > ~step ? a.significand() - step : a.significand() + step;
        return encoded(!a.negative(), a.field(), significand);
      }
      case 1: {
        const int field = a.field() - 65 - static_cast<int>(random() % 3);
        if (field < 1) return any();
        return encoded(random() & 1, field, SoftExtended(static_cast<int>(random() % 5 + 1)).significand());
      }
      case 2: return a * SoftExtended(static_cast<int>(random() % 9 + 1));
      default: return any();
    }
  }
};

// --- Operations, bit for bit, on every machine ------------------------------------------------

// The arithmetic works in constant expressions too.
static_assert(SoftExtended(1) + SoftExtended(2) == SoftExtended(3));
static_assert(static_cast<float>(SoftExtended(1.0f) / SoftExtended(3)) == 1.0f / 3);
static_assert(floor(-SoftExtended(0.5)) == SoftExtended(-1));

TEST(SoftExtendedAgainstMpfr, ArithmeticAndComparisons) {
  Encodings draw;
  const X87Range range;
  Mpfr ma, mb;
  for (int i = 0; i < 200000; ++i) {
    const SoftExtended a = draw.any();
    const SoftExtended b = i % 2 ? draw.partner(a) : draw.any();
    ASSERT_TRUE(same_bits(a + b, x87(mpfr_add, a, b))) << bits(a) << " + " << bits(b);
    ASSERT_TRUE(same_bits(a - b, x87(mpfr_sub, a, b))) << bits(a) << " - " << bits(b);
    ASSERT_TRUE(same_bits(a * b, x87(mpfr_mul, a, b))) << bits(a) << " * " << bits(b);
    ASSERT_TRUE(same_bits(a / b, x87(mpfr_div, a, b))) << bits(a) << " / " << bits(b);
    set(ma.get(), a);
    set(mb.get(), b);
    ASSERT_EQ(a < b, mpfr_less_p(ma.get(), mb.get()) != 0) << bits(a) << " < " << bits(b);
    ASSERT_EQ(a <= b, mpfr_lessequal_p(ma.get(), mb.get()) != 0) << bits(a) << " <= " << bits(b);
    ASSERT_EQ(a > b, mpfr_greater_p(ma.get(), mb.get()) != 0) << bits(a) << " > " << bits(b);
    ASSERT_EQ(a >= b, mpfr_greaterequal_p(ma.get(), mb.get()) != 0) << bits(a) << " >= " << bits(b);
    ASSERT_EQ(a == b, mpfr_equal_p(ma.get(), mb.get()) != 0) << bits(a) << " == " << bits(b);
  }
}

TEST(SoftExtendedAgainstMpfr, SquareRootAndFloor) {
  Encodings draw;
  for (int i = 0; i < 150000; ++i) {
    const SoftExtended any = draw.any();
    const SoftExtended a = i % 3 ? encoded(false, any.field(), any.significand()) : any;
    // Values with few fraction bits, where the floor has to carry.
    const SoftExtended b = draw.finite(16383, 16383 + 40) + SoftExtended(i % 2 ? -0.5 : 0.25);
    ASSERT_TRUE(same_bits(sqrt(a), x87(mpfr_sqrt, a))) << "sqrt " << bits(a);
    ASSERT_TRUE(same_bits(floor(a), x87(floor_of, a))) << "floor " << bits(a);
    ASSERT_TRUE(same_bits(floor(b), x87(floor_of, b))) << "floor " << bits(b);
  }
}

// Every float, double and 64-bit integer is a value of the format exactly; the way back to float
// rounds once, subnormal floats and overflow included.
TEST(SoftExtendedAgainstMpfr, Conversions) {
  Encodings draw;
  const X87Range range;
  Mpfr m;
  for (int i = 0; i < 150000; ++i) {
    const auto f = __builtin_bit_cast(float, static_cast<std::uint32_t>(draw.random()));
    const auto d = __builtin_bit_cast(double, draw.random());
    const auto n = static_cast<std::int64_t>(draw.random()) >> (draw.random() % 64);
    if (!std::isnan(f)) {
      mpfr_set_flt(m.get(), f, MPFR_RNDN);
      ASSERT_TRUE(same_bits(SoftExtended(f), value_of(m.get()))) << f;
    }
    if (!std::isnan(d)) {
      mpfr_set_d(m.get(), d, MPFR_RNDN);
      ASSERT_TRUE(same_bits(SoftExtended(d), value_of(m.get()))) << d;
    }
    mpfr_set_sj(m.get(), n, MPFR_RNDN);
    ASSERT_TRUE(same_bits(SoftExtended(n), value_of(m.get()))) << n;
    // With the 40 dropped bits often exactly a half.
    SoftExtended x = draw.finite(16383 - 160, 16383 + 130);
    if (i % 2)
      x = encoded(x.negative(), x.field(),
                  (x.significand() & ~((std::uint64_t{1} << 40) - 1)) | std::uint64_t{1} << 39);
    set(m.get(), x);
    ASSERT_TRUE(same_float(static_cast<float>(x), mpfr_get_flt(m.get(), MPFR_RNDN))) << bits(x);
  }
  mpfr_set_uj(m.get(), std::numeric_limits<std::uint64_t>::max(), MPFR_RNDN);
  EXPECT_TRUE(same_bits(SoftExtended(std::numeric_limits<std::uint64_t>::max()), value_of(m.get())));
}

// Where the machine has no 64 × 64-bit multiply, the product is made of 32-bit halves.
TEST(SoftExtendedAgainstMpfr, ProductByHalvesIsTheFullProduct) {
  std::mt19937_64 random(7);
  std::vector<std::uint64_t> values = {0, 1, 0xffffffff, 0x100000000, ~std::uint64_t{0}, top_bit};
  for (int i = 0; i < 2000; ++i) values.push_back(random() >> (random() % 64));
  Mpfr exact(128), factor(128), p_high(128), p_low(128);
  for (std::uint64_t a : values)
    for (std::uint64_t b : {values[random() % values.size()], values[random() % values.size()], a}) {
      mpfr_set_uj(exact.get(), a, MPFR_RNDN);
      mpfr_set_uj(factor.get(), b, MPFR_RNDN);
      mpfr_mul(exact.get(), exact.get(), factor.get(), MPFR_RNDN);  // exact in 128 bits
      const extended_detail::uint128 p = extended_detail::product_by_halves(a, b);
      mpfr_set_uj_2exp(p_high.get(), extended_detail::high(p), 64, MPFR_RNDN);
      mpfr_set_uj(p_low.get(), extended_detail::low(p), MPFR_RNDN);
      mpfr_add(p_high.get(), p_high.get(), p_low.get(), MPFR_RNDN);
      ASSERT_TRUE(mpfr_equal_p(p_high.get(), exact.get())) << a << " × " << b;
    }
}

// --- Not-a-number operands --------------------------------------------------------------------

// The result of an operation with a not-a-number operand is one of them, quieted, with its sign
// and payload, whatever the operation and the order: of a quiet and a signalling one the quiet
// one, else the one with the larger significand, else the positive one (as the x87 unit does).
// Negation changes the sign of a not-a-number as of any value.
struct NanCase {
  const char* what;
  SoftExtended a, b, expected;
};

void PrintTo(const NanCase& c, std::ostream* os) { *os << c.what; }

const SoftExtended quiet_5 = encoded(false, 0x7fff, top_bit | quiet_bit | 5);
const SoftExtended quiet_9_negative = encoded(true, 0x7fff, top_bit | quiet_bit | 9);
const SoftExtended signalling_7_negative = encoded(true, 0x7fff, top_bit | 7);
const SoftExtended signalling_3 = encoded(false, 0x7fff, top_bit | 3);
const SoftExtended quieted_7_negative = encoded(true, 0x7fff, top_bit | quiet_bit | 7);
const SoftExtended quieted_3 = encoded(false, 0x7fff, top_bit | quiet_bit | 3);

const NanCase nan_cases[] = {
    {"a number and a quiet one", SoftExtended(2), quiet_9_negative, quiet_9_negative},
    {"a number and a signalling one", SoftExtended(-2), signalling_7_negative, quieted_7_negative},
    {"zero and a positive one", SoftExtended::zero(true), quiet_5, quiet_5},
    {"an infinity and a negative one", SoftExtended::infinity(false), quiet_9_negative, quiet_9_negative},
    {"two quiet ones", quiet_5, quiet_9_negative, quiet_9_negative},
    {"two signalling ones", signalling_3, signalling_7_negative, quieted_7_negative},
    {"a quiet one and a signalling one of a larger significand", quiet_5, signalling_7_negative, quiet_5},
    {"a signalling one and a quiet one", signalling_3, quiet_9_negative, quiet_9_negative},
    {"one of either sign", quiet_5, encoded(true, 0x7fff, quiet_5.significand()), quiet_5},
    {"the same twice", quiet_9_negative, quiet_9_negative, quiet_9_negative},
};

class SoftExtendedNotANumber : public testing::TestWithParam<NanCase> {};

TEST_P(SoftExtendedNotANumber, OneOperandKeptWithItsSignAndPayload) {
  const NanCase& c = GetParam();
  for (const auto& [a, b] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
    EXPECT_TRUE(same_bits(a + b, c.expected)) << bits(a) << " + " << bits(b);
    EXPECT_TRUE(same_bits(a - b, c.expected)) << bits(a) << " - " << bits(b);
    EXPECT_TRUE(same_bits(a * b, c.expected)) << bits(a) << " * " << bits(b);
    EXPECT_TRUE(same_bits(a / b, c.expected)) << bits(a) << " / " << bits(b);
    EXPECT_FALSE(a < b || a <= b || a > b || a >= b || a == b) << bits(a) << " and " << bits(b) << " are unordered";
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, SoftExtendedNotANumber, testing::ValuesIn(nan_cases));

TEST(SoftExtendedNotANumberAlone, QuietedWithItsSignAndPayload) {
  for (const SoftExtended x : {quiet_5, quiet_9_negative, signalling_3, signalling_7_negative}) {
    const SoftExtended quiet = encoded(x.negative(), 0x7fff, x.significand() | quiet_bit);
    EXPECT_TRUE(same_bits(sqrt(x), quiet)) << bits(x);
    EXPECT_TRUE(same_bits(floor(x), quiet)) << bits(x);
    EXPECT_TRUE(same_bits(cos(x), quiet)) << bits(x);
    EXPECT_TRUE(same_bits(sin(x), quiet)) << bits(x);
    EXPECT_TRUE(same_bits(exp(x), quiet)) << bits(x);
    EXPECT_TRUE(same_bits(-x, encoded(!x.negative(), 0x7fff, x.significand()))) << bits(x);
    // To float: the sign, the quiet bit and the payload's upper 22 bits.
    const std::uint32_t float_bits = (x.negative() ? 0x80000000u : 0u) | 0x7fc00000u |
                                     static_cast<std::uint32_t>((x.significand() >> 40) & 0x3fffff);
    EXPECT_TRUE(same_float(static_cast<float>(x), __builtin_bit_cast(float, float_bits))) << bits(x);
  }
  // From float and double: quieted, the payload kept.
  EXPECT_TRUE(same_bits(SoftExtended(__builtin_bit_cast(float, 0xff800003u)),
                        encoded(true, 0x7fff, top_bit | quiet_bit | (std::uint64_t{3} << 40))));
  EXPECT_TRUE(same_bits(SoftExtended(__builtin_bit_cast(double, std::uint64_t{0x7ff0000000000005})),
                        encoded(false, 0x7fff, top_bit | quiet_bit | (std::uint64_t{5} << 11))));
}

// --- cos, sin and exp -------------------------------------------------------------------------

// A function with its reference: MPFR's result, correctly rounded to the x87 format.
struct Function {
  const char* name;
  SoftExtended (*soft)(SoftExtended);
  long double (*library)(long double);
  Unary exact;
};
const Function cosine{"cos", [](SoftExtended x) { return cos(x); }, [](long double x) { return std::cos(x); },
                      mpfr_cos};
const Function sine{"sin", [](SoftExtended x) { return sin(x); }, [](long double x) { return std::sin(x); }, mpfr_sin};
const Function exponential{"exp", [](SoftExtended x) { return exp(x); }, [](long double x) { return std::exp(x); },
                           mpfr_exp};

// Each result is the correctly rounded one (the functions promise it but where the exact value
// lies within about 2^-114 of a midpoint between two results; for random arguments, a chance of
// about 2^-50).
struct SoftArguments {
  const Function* function;
  const char* what;
  int count;
  std::function<SoftExtended(Encodings&)> draw;
};

void PrintTo(const SoftArguments& a, std::ostream* os) { *os << a.function->name << " of " << a.what; }

class SoftExtendedFunctionsAgainstMpfr : public testing::TestWithParam<SoftArguments> {};

TEST_P(SoftExtendedFunctionsAgainstMpfr, CorrectlyRounded) {
  const SoftArguments& a = GetParam();
  Encodings draw;
  for (int i = 0; i < a.count; ++i) {
    const SoftExtended x = a.draw(draw);
    ASSERT_TRUE(same_bits(a.function->soft(x), x87(a.function->exact, x))) << a.function->name << "(" << bits(x) << ")";
  }
}

// 64-bit values in [0, 2^e).
SoftExtended below_power(Encodings& d, int e) { return d.finite(16383 + e - 40, 16383 + e - 1); }
SoftExtended soft_float_in(Encodings& d, float lo, float hi) {
  return SoftExtended(std::uniform_real_distribution<float>(lo, hi)(d.random));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, SoftExtendedFunctionsAgainstMpfr,
    testing::Values(
        // The surfaces take cos of a distance r < 6 (stored as float) times 1 to 5, and exp of
        // -r or -r²/4 and -r²/2, at most 20 in magnitude.
        SoftArguments{
            &cosine, "the surfaces' arguments", 50000,
            [](Encodings& d) { return soft_float_in(d, 0, 6) * SoftExtended(static_cast<int>(d.random() % 5 + 1)); }},
        SoftArguments{&cosine, "64-bit values up to 32", 30000, [](Encodings& d) { return below_power(d, 5); }},
        SoftArguments{&sine, "64-bit values up to 512", 30000, [](Encodings& d) { return below_power(d, 9); }},
        SoftArguments{&exponential, "the surfaces' arguments", 50000,
                      [](Encodings& d) { return -soft_float_in(d, 0, 20); }},
        SoftArguments{&exponential, "64-bit values up to 16384 in magnitude", 30000,
                      [](Encodings& d) { return below_power(d, 14); }},
        // Small arguments, where the series are used without the tables.
        SoftArguments{&cosine, "arguments from 2^-40 to 2^-9", 20000,
                      [](Encodings& d) { return d.finite(16383 - 40, 16383 - 10); }},
        SoftArguments{&sine, "arguments from 2^-40 to 2^-9", 20000,
                      [](Encodings& d) { return d.finite(16383 - 40, 16383 - 10); }},
        SoftArguments{&exponential, "arguments from 2^-66 to 2^-39", 20000,
                      [](Encodings& d) { return d.finite(16383 - 66, 16383 - 40); }},
        // Every finite argument, subnormal to the largest.
        SoftArguments{&sine, "the whole range", 20000, [](Encodings& d) { return d.finite(0, 0x7ffe); }},
        SoftArguments{&cosine, "the whole range", 20000, [](Encodings& d) { return d.finite(0, 0x7ffe); }}));

// --- Where long double is the x87 format ------------------------------------------------------
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

// The x87 unit's arithmetic is the reference wherever long double is its format; the C library's
// long double cos, sin and exp are one only where long double is the programs' extended type (not
// on Windows: see Extended64).
constexpr bool library_is_reference = long_double_is_extended64;
constexpr const char* not_the_reference =
    "the C library's long double functions are not the extended type's here (Extended64 is SoftExtended)";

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

// The same encoding, not-a-numbers included.
testing::AssertionResult same(SoftExtended got, long double want) {
  const SoftExtended w = soft(want);
  if (got.sign_exponent() == w.sign_exponent() && got.significand() == w.significand())
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << bits(got) << " " << show(hard(got)) << ", long double gives "
                                     << bits(w) << " " << show(want);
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
    with(true, 0x7fff, top_bit | quiet_bit | 0x1234),  // quiet not-a-numbers with payloads
    with(false, 0x7fff, top_bit | quiet_bit | 0x1234),
    with(true, 0x7fff, top_bit | quiet_bit | 0x1235),
    with(true, 0x7fff, top_bit | 0x77),  // signalling ones
    with(false, 0x7fff, top_bit | (quiet_bit >> 1)),
    std::numeric_limits<long double>::max(),
    -std::numeric_limits<long double>::max(),
    std::numeric_limits<long double>::min(),             // the smallest normal
    std::numeric_limits<long double>::denorm_min(),      // the smallest subnormal
    with(false, 0, ~std::uint64_t{0} >> 1),              // the largest subnormal
    with(false, 16383, ~std::uint64_t{0}),               // just below 2
    with(true, 16383 + 63, std::uint64_t{1} << 63 | 1),  // 2^63 + 1, negative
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
    const int biased =
        min_biased + static_cast<int>(random() % static_cast<std::uint64_t>(max_biased - min_biased + 1));
    const std::uint64_t significand = biased == 0 ? random() >> (1 + random() % 63) : random() | std::uint64_t{1} << 63;
    return with(random() & 1, biased, significand);
  }
  // Near 1 (exponents -64 to 64), the whole range with subnormals, or an edge.
  long double any() {
    switch (random() % 8) {
      case 0: return edges[random() % edges.size()];
      case 1:
      case 2: return finite(0, 0x7ffe);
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
      case 1:
        return std::ldexp(static_cast<long double>(random() % 5 + 1), exponent - 65 - static_cast<int>(random() % 3)) *
               (random() & 1 ? 1 : -1);
      case 2: return a * static_cast<long double>(random() % 9 + 1);
      default: return any();
    }
  }
};

// --- Operations, bit for bit ------------------------------------------------------------------

// Not-a-numbers among the operands too: the x87 unit's choice among them, their signs and payloads.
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
    const long double b =
        std::ldexp(std::floor(std::ldexp(draw.finite(16383 - 4, 16383 + 70), -20)), 20) + (i % 2 ? -0.5L : 0.25L);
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
      x = with(std::signbit(x), soft(x).field(),
               (soft(x).significand() & ~((std::uint64_t{1} << 40) - 1)) | std::uint64_t{1} << 39);
    }
    ASSERT_TRUE(same_float(static_cast<float>(soft(x)), static_cast<float>(x))) << show(x);
  }
  for (long double x : edges) EXPECT_TRUE(same_float(static_cast<float>(soft(x)), static_cast<float>(x))) << show(x);
  for (std::int64_t n :
       {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), std::int64_t{-1}})
    EXPECT_TRUE(same(SoftExtended(n), static_cast<long double>(n))) << n;
  EXPECT_TRUE(same(SoftExtended(std::numeric_limits<std::uint64_t>::max()),
                   static_cast<long double>(std::numeric_limits<std::uint64_t>::max())));
}

// --- cos, sin and exp -------------------------------------------------------------------------

constexpr long double infinity = std::numeric_limits<long double>::infinity();

struct Arguments {
  const Function* function;
  const char* what;
  int count;
  std::function<long double(Draw&)> draw;
};

void PrintTo(const Arguments& a, std::ostream* os) { *os << a.function->name << " of " << a.what; }

class SoftExtendedFunctions : public testing::TestWithParam<Arguments> {};

// Each result is MPFR's correctly rounded one, and never more than one ulp from the library's
// (whose own results are not always correctly rounded: how often they differ is printed).
TEST_P(SoftExtendedFunctions, CorrectlyRoundedAndWithinAnUlpOfTheLibrary) {
  const Arguments& a = GetParam();
  Draw draw;
  int differ = 0;
  for (int i = 0; i < a.count; ++i) {
    const long double x = a.draw(draw);
    const long double got = hard(a.function->soft(soft(x)));
    const long double library = a.function->library(x);
    const long double exact = hard(x87(a.function->exact, soft(x)));
    ASSERT_TRUE(same(soft(got), exact)) << a.function->name << "(" << show(x) << "): MPFR rounds to " << show(exact);
    if (library_is_reference && !same(soft(got), library)) {
      ++differ;
      ASSERT_TRUE(got == std::nextafter(library, infinity) || got == std::nextafter(library, -infinity))
          << a.function->name << "(" << show(x) << ") is " << show(got) << ", the library gives " << show(library);
    }
  }
  if (!library_is_reference) {
    std::printf("%s of %s: %d results correctly rounded; %s\n", a.function->name, a.what, a.count, not_the_reference);
    return;
  }
  std::printf(
      "%s of %s: %d of %d results differ from the library's by one ulp, where the library's is not the "
      "correctly rounded one\n",
      a.function->name, a.what, differ, a.count);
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
        Arguments{
            &exponential, "the whole range of normal results", 100000,
            [](Draw& d) { return d.random() % 8 ? extended_in(d, -11355, 11356) : d.finite(16383 - 70, 16383 - 60); }},
        // The viewing angle: every angle a float can hold is accepted from demonstration 6 on.
        Arguments{&sine, "viewing angles up to 360 degrees", 100000, [](Draw& d) { return theta(uniform(d, 0, 360)); }},
        Arguments{&cosine, "viewing angles up to 360 degrees", 100000,
                  [](Draw& d) { return theta(uniform(d, 0, 360)); }},
        Arguments{&sine, "viewing angles up to the largest float", 100000,
                  [](Draw& d) {
                    return theta(__builtin_bit_cast(float, static_cast<std::uint32_t>(d.random() % 0x7f7fffff)));
                  }},
        Arguments{&cosine, "viewing angles up to the largest float", 100000,
                  [](Draw& d) {
                    return theta(__builtin_bit_cast(float, static_cast<std::uint32_t>(d.random() % 0x7f7fffff)));
                  }},
        // Small arguments, where the series are used without the tables.
        Arguments{&cosine, "arguments from 2^-40 to 2^-9", 100000,
                  [](Draw& d) { return d.finite(16383 - 40, 16383 - 10); }},
        Arguments{&sine, "arguments from 2^-40 to 2^-9", 100000,
                  [](Draw& d) { return d.finite(16383 - 40, 16383 - 10); }},
        Arguments{&exponential, "arguments from 2^-66 to 2^-39", 100000,
                  [](Draw& d) { return d.finite(16383 - 66, 16383 - 40); }},
        // Every finite argument, subnormal to the largest, and near multiples of pi/2.
        Arguments{&sine, "the whole range", 100000, [](Draw& d) { return d.finite(0, 0x7ffe); }},
        Arguments{&cosine, "the whole range", 100000, [](Draw& d) { return d.finite(0, 0x7ffe); }},
        Arguments{&cosine, "values near multiples of pi/2", 100000, [](Draw& d) {
                    const long double half_pi = std::acos(-1.0L) / 2;
                    return static_cast<long double>(d.random() % 100000) * half_pi *
                           (1 + std::ldexp(static_cast<long double>(static_cast<std::int64_t>(d.random() % 201) - 100),
                                           -62));
                  }}));

// Outside the finite arguments, where the results are exact, at the ends of exp's range, and
// where a leading part of the result is itself a midpoint between two 64-bit values, so that only
// the terms after it decide: 1 - r^2/2 for r an odd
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

// A quiet not-a-number, and with its sign the one an invalid operation gives (cos and sin of an
// infinity).
const long double nan = std::numeric_limits<long double>::quiet_NaN();
const long double tiny = std::numeric_limits<long double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Values, SoftExtendedEdges,
    testing::Values(Edge{&cosine, 0.0L, 1}, Edge{&cosine, -0.0L, 1}, Edge{&cosine, infinity, -nan},
                    Edge{&cosine, nan, nan}, Edge{&cosine, tiny, 1}, Edge{&sine, 0.0L, 0.0L}, Edge{&sine, -0.0L, -0.0L},
                    Edge{&sine, -infinity, -nan}, Edge{&sine, nan, nan}, Edge{&sine, -tiny, -tiny},
                    Edge{&sine, 0x1p-40L, 0x1p-40L}, Edge{&exponential, 0.0L, 1}, Edge{&exponential, -0.0L, 1},
                    Edge{&exponential, infinity, infinity}, Edge{&exponential, -infinity, 0},
                    Edge{&exponential, nan, nan}, Edge{&exponential, 11357, infinity}, Edge{&exponential, -11500, 0},
                    Edge{&exponential, tiny, 1}, Edge{&exponential, -0x1p-66L, 1},
                    // 1 - (2j+1)/2 · 2^-64 + ((2j+1)^4/24) · 2^-128: just above the midpoint, so up.
                    Edge{&cosine, 0x1p-32L, 1}, Edge{&cosine, 3 * 0x1p-32L, 1 - 4 * 0x1p-64L},
                    Edge{&cosine, 5 * 0x1p-32L, 1 - 12 * 0x1p-64L}, Edge{&cosine, 7 * 0x1p-32L, 1 - 24 * 0x1p-64L},
                    // 1 - 2^-65 + 2^-131 is above the midpoint 1 - 2^-65; one step of x further and below it.
                    Edge{&exponential, -0x1p-65L, 1}, Edge{&exponential, -(0x1p-65L + 0x1p-128L), 1 - 0x1p-64L},
                    Edge{&exponential, -3 * 0x1p-65L, 1 - 0x1p-64L},
                    // 1 + 2^-64 + 2^-129 is above the midpoint 1 + 2^-64, 1 + 2^-64 - 2^-128 + 2^-129 below it.
                    Edge{&exponential, 0x1p-64L, 1 + 0x1p-63L}, Edge{&exponential, 0x1p-64L - 0x1p-128L, 1},
                    // The finite argument closest to a multiple of pi/2 (generators/extended_tables.py --closest),
                    // with the library's results, which MPFR confirms.
                    Edge{&cosine, 0xf.28ab66522546ee1p+10591L, -0xb.05944258a463fafp-79L},
                    Edge{&sine, 0xf.28ab66522546ee1p+10591L, -1}));

// --- The program's values ---------------------------------------------------------------------

template <template <class> class Surface>
void expect_same_surface(const char* name) {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> coordinate(-4, 4);
  for (int i = 0; i < 100000; ++i) {
    const float x = coordinate(random), y = coordinate(random);
    ASSERT_TRUE(same_float(Surface<SoftExtended>{}(x, y), Surface<long double>{}(x, y)))
        << name << " at " << x << ", " << y;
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
  if (!library_is_reference) GTEST_SKIP() << not_the_reference;
  for (const float a : testing_support::viewing_angles_to_try(2, 100000))
    ASSERT_TRUE((testing_support::same_viewing_angle<SoftExtended, long double>(a)));
}

// meshsolo drawn with SoftExtended: the same pixels as with long double.
class SoftExtendedPictures : public testing::TestWithParam<testing_support::PictureAnswers> {};

TEST_P(SoftExtendedPictures, MeshsoloAsInLongDouble) {
  if (!library_is_reference) GTEST_SKIP() << not_the_reference;
  Variant soft_variant = variants::meshsolo;
  soft_variant.arithmetic = arithmetic_in<SoftExtended>;
  const testing_support::PictureAnswers& a = GetParam();
  const Screen extended = testing_support::picture(variants::meshsolo, a.demo, a.line, a.dot, a.angle);
  const Screen software = testing_support::picture(soft_variant, a.demo, a.line, a.dot, a.angle);
  EXPECT_EQ(testing_support::differing_pixels(extended, software), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, SoftExtendedPictures, testing::ValuesIn(testing_support::meshsolo_answers()));

#endif  // long double is the x87 format

}  // namespace
}  // namespace mesh::plot
