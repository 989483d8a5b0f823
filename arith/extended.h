#pragma once
// SoftExtended: an evaluation type with a 64-bit significand, computed in integer arithmetic, for
// machines whose long double is not the x87 extended format.
//
// Its values and their encoding are those of the x87 extended format: a sign, a 15-bit biased
// exponent and a 64-bit significand with an explicit leading bit, gradual underflow below the
// smallest normal value, infinities and not-a-number. Every operation rounds its exact result
// once, to nearest with ties to even, as the x87 unit does in extended-precision mode:
//   - + - * / and the square root are exact before that one rounding; the conversions from
//     float, double and the integers need no rounding at all; the floor, the comparisons and
//     negation are exact;
//   - the conversion to float rounds from the 64-bit significand straight to 24 bits;
//   - cos, sin and exp are computed with a relative error below about 2^-114 and rounded once to
//     64 bits. That is the correctly rounded result unless the exact value lies closer than that
//     to a midpoint between two neighbouring values, where it may be the other neighbour (for a
//     random argument, a chance of about 2^-50). Where the leading terms of a result are
//     themselves such a midpoint (cos of small odd multiples of 2^-32, exp of ±2^-65), the terms
//     after them are kept to their own precision and decide. The argument of cos and sin is
//     reduced with as many bits of 2/pi as the largest finite value needs.
// Not-a-number operands give what the x87 unit gives: one of them, quieted, with its sign and
// payload (of two, the quiet one before a signalling one, else the larger significand, else the
// positive one).
//
// The arithmetic is written in 64-bit halves: a 64 × 64-bit product is the only wider step, and
// where the machine has no instruction for it (WebAssembly) it is made of four 32-bit products.
// Divisions and square roots start from a double estimate and are finished in integers, so they
// are exact wherever double is IEEE binary64.
//
// Extended64 names the evaluation type with a 64-bit significand on this machine: long double
// where it has one and its C library's cos, sin and exp are within an ulp of the correctly rounded
// results, SoftExtended elsewhere. The build defines MESH_LIBRARY_LONG_DOUBLE_INEXACT where they
// are not: mingw-w64's, on Windows, are the x87 unit's own instructions (fsincos, f2xm1), two ulps
// off at times, and their arguments reduced with the unit's own 66-bit pi (fprem1), far off for
// a viewing angle such as 1e30 degrees.
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "arith/extended_tables.h"

// The common case of each operation is forced inline into the expressions of the plots, the
// rare ones (zeros, subnormals, infinities, not-a-number) are kept out of their way.
#define MESH_EXTENDED_FAST [[gnu::always_inline]]
#define MESH_EXTENDED_RARE [[gnu::noinline]]

// The two ways of writing the 128-bit integers are two different types, whose names differ (a
// test builds both into one program).
#if defined(__SIZEOF_INT128__) && !defined(MESH_EXTENDED_WORD_PAIRS)
#define MESH_EXTENDED_INTEGERS native_integers
#else
#define MESH_EXTENDED_INTEGERS word_pairs
#endif

namespace mesh::plot {
inline namespace MESH_EXTENDED_INTEGERS {

namespace extended_detail {

using std::uint64_t;

constexpr uint64_t top_bit = uint64_t{1} << 63;
constexpr uint64_t all_ones = ~uint64_t{0};

#if defined(__SIZEOF_INT128__) && !defined(MESH_EXTENDED_WORD_PAIRS)  // the choice of MESH_EXTENDED_INTEGERS
__extension__ typedef unsigned __int128 uint128;

constexpr uint128 u128(uint64_t hi, uint64_t lo) { return (static_cast<uint128>(hi) << 64) | lo; }
constexpr uint64_t high(uint128 v) { return static_cast<uint64_t>(v >> 64); }
constexpr uint64_t low(uint128 v) { return static_cast<uint64_t>(v); }
#else
// Where the compiler has no 128-bit integer (32-bit machines), a pair of 64-bit words with the
// operations the arithmetic below uses, modulo 2^128 as the built-in type's. (Defining
// MESH_EXTENDED_WORD_PAIRS chooses it anywhere: the tests check that it gives the same results.)
class uint128 {
 public:
  constexpr uint128() = default;
  // From any integer, as the built-in type converts: a negative one is taken modulo 2^128.
  template <std::integral I>
  constexpr uint128(I v) : lo_(static_cast<uint64_t>(v)) {  // implicit, as the built-in type's
    if constexpr (std::is_signed_v<I>) hi_ = v < 0 ? all_ones : 0;
  }
  static constexpr uint128 words(uint64_t hi, uint64_t lo) {
    uint128 v;
    v.hi_ = hi;
    v.lo_ = lo;
    return v;
  }
  constexpr uint64_t hi() const { return hi_; }
  constexpr uint64_t lo() const { return lo_; }

  friend constexpr uint128 operator+(uint128 a, uint128 b) {
    const uint64_t lo = a.lo_ + b.lo_;
    return words(a.hi_ + b.hi_ + (lo < a.lo_), lo);
  }
  friend constexpr uint128 operator-(uint128 a, uint128 b) {
    return words(a.hi_ - b.hi_ - (a.lo_ < b.lo_), a.lo_ - b.lo_);
  }
  friend constexpr uint128 operator&(uint128 a, uint128 b) { return words(a.hi_ & b.hi_, a.lo_ & b.lo_); }
  friend constexpr uint128 operator|(uint128 a, uint128 b) { return words(a.hi_ | b.hi_, a.lo_ | b.lo_); }
  friend constexpr uint128 operator~(uint128 v) { return words(~v.hi_, ~v.lo_); }
  // For 0 <= n < 128.
  friend constexpr uint128 operator<<(uint128 v, int n) {
    if (n >= 64) return words(v.lo_ << (n - 64), 0);
    return words((v.hi_ << n) | ((v.lo_ >> 1) >> (63 - n)), v.lo_ << n);
  }
  friend constexpr uint128 operator>>(uint128 v, int n) {
    if (n >= 64) return words(0, v.hi_ >> (n - 64));
    return words(v.hi_ >> n, (v.lo_ >> n) | ((v.hi_ << 1) << (63 - n)));
  }
  constexpr uint128& operator<<=(int n) { return *this = *this << n; }
  constexpr uint128& operator-=(uint128 b) { return *this = *this - b; }
  friend constexpr bool operator==(uint128 a, uint128 b) { return a.hi_ == b.hi_ && a.lo_ == b.lo_; }
  friend constexpr bool operator<(uint128 a, uint128 b) { return a.hi_ < b.hi_ || (a.hi_ == b.hi_ && a.lo_ < b.lo_); }
  friend constexpr bool operator>(uint128 a, uint128 b) { return b < a; }
  friend constexpr bool operator<=(uint128 a, uint128 b) { return !(b < a); }
  friend constexpr bool operator>=(uint128 a, uint128 b) { return !(a < b); }

 private:
  uint64_t hi_ = 0, lo_ = 0;
};

constexpr uint128 u128(uint64_t hi, uint64_t lo) { return uint128::words(hi, lo); }
constexpr uint64_t high(uint128 v) { return v.hi(); }
constexpr uint64_t low(uint128 v) { return v.lo(); }
#endif
constexpr uint128 u128(const uint64_t (&words)[2]) { return u128(words[0], words[1]); }

// The full product of two 64-bit numbers from four 32-bit products.
MESH_EXTENDED_FAST constexpr uint128 product_by_halves(uint64_t a, uint64_t b) {
  const uint64_t a0 = a & 0xffffffff, a1 = a >> 32, b0 = b & 0xffffffff, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t middle = (p00 >> 32) + (p01 & 0xffffffff) + (p10 & 0xffffffff);
  return u128(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffff));
}

// The full product of two 64-bit numbers: one instruction where the machine has it.
MESH_EXTENDED_FAST constexpr uint128 product(uint64_t a, uint64_t b) {
#if (defined(__x86_64__) || defined(__aarch64__)) && defined(__SIZEOF_INT128__) && !defined(MESH_EXTENDED_WORD_PAIRS)
  return static_cast<uint128>(a) * b;
#else
  return product_by_halves(a, b);
#endif
}

// v << n and v >> n for 0 <= n < 128, in halves (a variable 128-bit shift is a library call on
// some machines).
MESH_EXTENDED_FAST constexpr uint128 shift_left(uint128 v, int n) {
  if (n >= 64) return u128(low(v) << (n - 64), 0);
  return u128((high(v) << n) | ((low(v) >> 1) >> (63 - n)), low(v) << n);
}
MESH_EXTENDED_FAST constexpr uint128 shift_right(uint128 v, int n) {
  if (n >= 64) return high(v) >> (n - 64);
  return u128(high(v) >> n, (low(v) >> n) | ((high(v) << 1) << (63 - n)));
}

// v >> n with every bit shifted out ORed into bit 0, for any n >= 0: what lies below the
// rounding position matters only as zero or not zero.
constexpr uint128 shift_right_sticky(uint128 v, int n) {
  if (n >= 128) return v != 0;
  const uint128 shifted = shift_right(v, n);
  return shifted | (shift_left(shifted, n) != v);
}

// v != 0.
MESH_EXTENDED_FAST constexpr int leading_zeros(uint128 v) {
  return high(v) ? std::countl_zero(high(v)) : 64 + std::countl_zero(low(v));
}

// The high half of the 256-bit product a·b, at most 3 below the exact floor(a·b / 2^128): the
// fixed-point product the elementary functions are built from.
MESH_EXTENDED_FAST constexpr uint128 mul_high(uint128 a, uint128 b) {
  return product(high(a), high(b)) + high(product(high(a), low(b))) + high(product(low(a), high(b)));
}
// a·b / 2^64 for a 64-bit b, at most 2 below its floor.
MESH_EXTENDED_FAST constexpr uint128 mul_high(uint128 a, uint64_t b) {
  return product(high(a), b) + high(product(low(a), b));
}

MESH_EXTENDED_FAST constexpr double to_double(uint128 v) {
  return static_cast<double>(high(v)) * 0x1p64 + static_cast<double>(low(v));
}

// floor(n / d) and n mod d, for d >= 2^63 and high(n) < d, so that the quotient has 64 bits: a
// double estimate within about 2^13, a second one from the exact remainder within one, and a
// last correction. The corrections go either way at random, so they choose values; the loops
// after them only guard what the estimates promise.
struct Division {
  uint64_t quotient, remainder;
};
MESH_EXTENDED_FAST constexpr Division divide_128(uint128 n, uint64_t d) {
  const double inverse = 1 / static_cast<double>(d);
  const double estimate = to_double(n) * inverse;
  uint64_t q = estimate >= 0x1p64 ? all_ones : static_cast<uint64_t>(estimate);
  uint128 p = product(q, d);
  const bool over = p > n;
  const auto step = static_cast<uint64_t>(to_double(over ? p - n : n - p) * inverse);
  q = over ? q - step - 1 : q > all_ones - step ? all_ones : q + step;
  p = product(q, d);
  const bool still_over = p > n;
  q -= still_over;
  p -= still_over ? d : 0;
  while (p > n) {
    --q;
    p -= d;
  }
  uint128 r = n - p;
  const bool under = r >= d;
  q += under;
  r -= under ? d : 0;
  while (r >= d) {
    ++q;
    r -= d;
  }
  return {q, low(r)};
}

// An exact or nearly exact intermediate: m · 2^(exponent - 127), bit 127 of m set; m == 0 is zero.
struct Wide {
  bool negative;
  int exponent;
  uint128 m;
};

// A value rounded to a binary format of `digits` significand bits: the biased exponent
// (max_biased for an overflow to infinity, 0 for a subnormal or zero) and the significand with its
// leading bit.
struct Rounded {
  int biased;
  uint64_t significand;
};

// Rounds m · 2^(exponent - 127) (bit 127 of m set) once, to nearest with ties to even, into a
// format whose normal values have biased exponents 1 to max_biased - 1; below them the
// significand loses bits one by one down to zero.
template <int digits, int bias, int max_biased>
MESH_EXTENDED_RARE constexpr Rounded round_to(int exponent, uint128 m) {
  int biased = exponent + bias;
  if (biased >= max_biased) return {max_biased, 0};
  int shift = 128 - digits;
  if (biased < 1) {
    if (biased < -1 - digits) return {0, 0};  // below a quarter of the smallest subnormal
    shift += 1 - biased;
  }
  uint64_t significand;
  if (shift >= 128) {  // only the round bit (bit 127, set) or less lies in range
    significand = shift == 128 && m != u128(top_bit, 0);
  } else {
    significand = low(shift_right(m, shift));
    // Up when the rest is over a half, or a half and the significand odd: then adding the rest
    // to a half less one, plus the significand's last bit, carries into bit `shift`. No branch:
    // which way a result rounds is anybody's guess.
    const uint128 half = shift_left(1, shift - 1);
    const uint128 rest = m & (half + (half - 1));
    significand += low(shift_right(rest + (half - 1) + (significand & 1), shift));
  }
  constexpr uint64_t leading = uint64_t{1} << (digits - 1);
  if (biased >= 1) {
    if (significand == 0 || significand >> (digits - 1) > 1) {  // carried out of the format
      significand = leading;
      if (++biased >= max_biased) return {max_biased, 0};
    }
  } else {
    biased = (significand & leading) ? 1 : 0;  // a subnormal that rounded up to the smallest normal
  }
  return {biased, significand};
}

// Rounds hi:lo (bit 63 of hi set) to the 64 bits of hi, to nearest with ties to even, as
// round_to does; true when that carried out of them (hi is then 0, standing for 2^64).
MESH_EXTENDED_FAST constexpr bool round_64(uint64_t& hi, uint64_t lo) {
  const uint64_t half_less = (top_bit - 1) + (hi & 1);
  hi += lo + half_less < lo;
  return hi == 0;
}

// Biased exponents of values that are neither zero nor subnormal, infinite nor not-a-number.
MESH_EXTENDED_FAST constexpr bool plain(int field) { return static_cast<unsigned>(field - 1) < 0x7ffeu; }

}  // namespace extended_detail

class SoftExtended {
 public:
  static constexpr int digits = 64;
  static constexpr int bias = 16383;
  static constexpr std::uint16_t special_exponent = 0x7fff;  // infinities and not-a-number

  // +0.
  constexpr SoftExtended() = default;

  template <std::integral I>
  constexpr explicit SoftExtended(I value) {
    if (value == 0) return;
    bool negative = false;
    if constexpr (std::is_signed_v<I>) negative = value < 0;
    // The conversion to 64 bits is modular: negating it gives the magnitude of a negative value.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int zeros = std::countl_zero(magnitude);
    *this = finite(negative, 63 - zeros + bias, magnitude << zeros);
  }

  MESH_EXTENDED_FAST constexpr explicit SoftExtended(double value) {
    const auto bits = __builtin_bit_cast(std::uint64_t, value);
    const bool negative = bits >> 63;
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (static_cast<unsigned>(field - 1) < 0x7feu) {
      *this = finite(negative, field - 1023 + bias, extended_detail::top_bit | (fraction << 11));
    } else if (field == 0x7ff) {
      *this = fraction ? not_a_number(negative, fraction << 11) : infinity(negative);
    } else if (fraction != 0) {
      const int zeros = std::countl_zero(fraction);
      *this = finite(negative, -1022 - (zeros - 11) + bias, fraction << zeros);
    } else {
      *this = zero(negative);
    }
  }

  MESH_EXTENDED_FAST constexpr explicit SoftExtended(float value) {
    const auto bits = __builtin_bit_cast(std::uint32_t, value);
    const bool negative = bits >> 31;
    const int field = static_cast<int>((bits >> 23) & 0xff);
    const std::uint64_t fraction = bits & ((std::uint32_t{1} << 23) - 1);
    if (static_cast<unsigned>(field - 1) < 0xfeu) {
      *this = finite(negative, field - 127 + bias, extended_detail::top_bit | (fraction << 40));
    } else if (field == 0xff) {
      *this = fraction ? not_a_number(negative, fraction << 40) : infinity(negative);
    } else if (fraction != 0) {
      const int zeros = std::countl_zero(fraction);
      *this = finite(negative, -126 - (zeros - 40) + bias, fraction << zeros);
    } else {
      *this = zero(negative);
    }
  }

  // The nearest float, ties to even, rounded once from the 64-bit significand.
  MESH_EXTENDED_FAST constexpr explicit operator float() const {
    const std::uint32_t sign = negative() ? 0x80000000u : 0u;
    const int float_field = field() - bias + 127;
    if (static_cast<unsigned>(float_field - 1) < 0xfeu) {  // in the range of normal floats, or rounding up to infinity
      std::uint64_t rounded = significand_ >> 40;
      rounded +=
          ((significand_ & ((std::uint64_t{1} << 40) - 1)) + ((std::uint64_t{1} << 39) - 1) + (rounded & 1)) >> 40;
      const auto f = static_cast<std::uint32_t>(float_field) + static_cast<std::uint32_t>(rounded >> 24);
      const std::uint32_t bits =
          f == 0xff ? 0x7f800000u : (f << 23) | (static_cast<std::uint32_t>(rounded) & 0x7fffffu);
      return __builtin_bit_cast(float, sign | bits);
    }
    return to_float_rare();
  }

  // The encoding: the sign bit above the 15-bit biased exponent, and the significand.
  static constexpr SoftExtended from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    SoftExtended x;
    x.sign_exponent_ = sign_exponent;
    x.significand_ = significand;
    return x;
  }
  constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }
  constexpr std::uint64_t significand() const { return significand_; }

  constexpr bool negative() const { return sign_exponent_ >> 15; }
  constexpr int field() const { return sign_exponent_ & 0x7fff; }  // the biased exponent
  constexpr bool is_nan() const { return field() == special_exponent && significand_ != extended_detail::top_bit; }
  constexpr bool is_infinity() const { return field() == special_exponent && significand_ == extended_detail::top_bit; }
  constexpr bool is_zero() const { return field() == 0 && significand_ == 0; }

  // The unbiased exponent of the leading bit and the significand shifted to have it at bit 63, of
  // a finite nonzero value (subnormals included).
  struct Normalized {
    int exponent;
    std::uint64_t significand;
  };
  constexpr Normalized normalized() const {
    if (field() != 0) return {field() - bias, significand_};
    const int zeros = std::countl_zero(significand_);
    return {1 - bias - zeros, significand_ << zeros};
  }

  MESH_EXTENDED_FAST static constexpr SoftExtended finite(bool negative, int biased, std::uint64_t significand) {
    return from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand);
  }
  static constexpr SoftExtended zero(bool negative) { return from_bits(negative ? 0x8000 : 0, 0); }
  static constexpr SoftExtended infinity(bool negative) {
    return finite(negative, special_exponent, extended_detail::top_bit);
  }
  // A quiet not-a-number with the given payload below the quiet bit.
  static constexpr SoftExtended not_a_number(bool negative, std::uint64_t payload) {
    return finite(negative, special_exponent, extended_detail::top_bit | (extended_detail::top_bit >> 1) | payload);
  }
  // What an invalid operation (0/0, inf - inf, sqrt of a negative number) gives.
  static constexpr SoftExtended invalid() { return not_a_number(true, 0); }
  constexpr SoftExtended quieted() const {
    return from_bits(sign_exponent_, significand_ | (extended_detail::top_bit >> 1));
  }

  // The value m · 2^(exponent - 127) rounded once to this format.
  MESH_EXTENDED_RARE static constexpr SoftExtended rounded(const extended_detail::Wide& w) {
    if (w.m == 0) return zero(w.negative);
    const auto r = extended_detail::round_to<64, bias, special_exponent>(w.exponent, w.m);
    if (r.biased == special_exponent) return infinity(w.negative);
    return finite(w.negative, r.biased, r.significand);
  }
  // The same, the common case of a normal result inline.
  MESH_EXTENDED_FAST static constexpr SoftExtended rounded_result(const extended_detail::Wide& w) {
    if (extended_detail::plain(w.exponent + bias) && w.m != 0) {
      return rounded_normal(w.negative, w.exponent + bias, extended_detail::high(w.m), extended_detail::low(w.m));
    }
    return rounded(w);
  }
  // hi:lo · 2^(biased - bias - 127), bit 63 of hi set and biased >= 1, rounded once.
  MESH_EXTENDED_FAST static constexpr SoftExtended rounded_normal(bool negative, int biased, std::uint64_t hi,
                                                                  std::uint64_t lo) {
    if (extended_detail::round_64(hi, lo)) {
      hi = extended_detail::top_bit;
      ++biased;
    }
    return biased >= special_exponent ? infinity(negative) : finite(negative, biased, hi);
  }

 private:
  // Zeros, subnormal floats, overflows, infinities and not-a-number.
  MESH_EXTENDED_RARE constexpr float to_float_rare() const {
    const std::uint32_t sign = negative() ? 0x80000000u : 0u;
    if (field() == special_exponent) {
      if (is_infinity()) return __builtin_bit_cast(float, sign | 0x7f800000u);
      return __builtin_bit_cast(float,
                                sign | 0x7fc00000u | static_cast<std::uint32_t>((significand_ >> 40) & 0x3fffff));
    }
    if (significand_ == 0) return __builtin_bit_cast(float, sign);
    const Normalized n = normalized();
    const auto r = extended_detail::round_to<24, 127, 255>(n.exponent, extended_detail::u128(n.significand, 0));
    const std::uint32_t bits = r.biased == 255 ? 0x7f800000u
                                               : (static_cast<std::uint32_t>(r.biased) << 23) |
                                                     (static_cast<std::uint32_t>(r.significand) & 0x7fffffu);
    return __builtin_bit_cast(float, sign | bits);
  }

  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

namespace extended_detail {

// The arithmetic of two finite nonzero values, each as sign, unbiased exponent of the leading
// bit and significand with that bit at 63. The common case, two normal operands and a normal
// result, goes straight through; zeros, subnormals, infinities and not-a-number take the longer
// way round.
struct Operand {
  bool negative;
  int exponent;
  uint64_t significand;
};

constexpr Operand operand(SoftExtended x) {
  const auto [exponent, significand] = x.normalized();
  return {x.negative(), exponent, significand};
}

MESH_EXTENDED_FAST constexpr SoftExtended add_finite(Operand a, Operand b) {
  // Which operand is larger, and by how much, and whether a sum carries are anybody's guess:
  // they choose values rather than branches.
  const bool swap = a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
  const bool negative = swap ? b.negative : a.negative;
  const int exponent = swap ? b.exponent : a.exponent;
  const uint64_t big = swap ? b.significand : a.significand, small = swap ? a.significand : b.significand;
  const int shift = exponent - (swap ? a.exponent : b.exponent);
  // The smaller significand aligned below the larger one's as hi:lo; of what falls off the end
  // only whether it is zero counts.
  uint64_t hi = 0, lo;
  if (shift < 64) [[likely]] {
    hi = small >> shift;
    lo = (small << 1) << (63 - shift);
  } else if (shift < 128) {
    lo = shift == 64 ? small : (small >> (shift - 64)) | (small << (128 - shift) != 0);
  } else {
    lo = 1;
  }
  if (a.negative == b.negative) {
    const uint64_t sum = big + hi;
    const bool carry = sum < hi;  // out of bit 127: the sum moves one place to the right
    const uint64_t m_hi = carry ? (sum >> 1) | top_bit : sum;
    const uint64_t m_lo = carry ? (lo >> 1) | (lo & 1) | (sum << 63) : lo;
    const int e = exponent + carry;
    if (e + SoftExtended::bias < 1) return SoftExtended::rounded({negative, e, u128(m_hi, m_lo)});
    return SoftExtended::rounded_normal(negative, e + SoftExtended::bias, m_hi, m_lo);
  }
  const uint128 difference = u128(big, 0) - u128(hi, lo);
  if (difference == 0) return SoftExtended();  // x - x is +0
  const int zeros = leading_zeros(difference);
  const uint128 m = shift_left(difference, zeros);
  if (exponent - zeros + SoftExtended::bias < 1) return SoftExtended::rounded({negative, exponent - zeros, m});
  return SoftExtended::rounded_normal(negative, exponent - zeros + SoftExtended::bias, high(m), low(m));
}

// The result of an operation of a and b when either is not a number, as the x87 unit chooses it.
MESH_EXTENDED_RARE constexpr SoftExtended nan_operand(SoftExtended a, SoftExtended b) {
  if (!b.is_nan()) return a.quieted();
  if (!a.is_nan()) return b.quieted();
  constexpr uint64_t quiet = top_bit >> 1;
  const bool a_quiet = a.significand() & quiet, b_quiet = b.significand() & quiet;
  if (a_quiet != b_quiet) return a_quiet ? a : b;
  if (a.significand() != b.significand()) return (a.significand() > b.significand() ? a : b).quieted();
  return (a.negative() ? b : a).quieted();
}

MESH_EXTENDED_RARE constexpr SoftExtended add_special(SoftExtended a, SoftExtended b) {
  if (a.is_nan() || b.is_nan()) return nan_operand(a, b);
  if (a.is_infinity()) return b.is_infinity() && a.negative() != b.negative() ? SoftExtended::invalid() : a;
  if (b.is_infinity()) return b;
  if (a.is_zero()) return b.is_zero() ? SoftExtended::zero(a.negative() && b.negative()) : b;
  if (b.is_zero()) return a;
  return add_finite(operand(a), operand(b));  // a subnormal operand
}

MESH_EXTENDED_FAST constexpr SoftExtended add(SoftExtended a, SoftExtended b) {
  if (plain(a.field()) && plain(b.field())) [[likely]] {
    return add_finite({a.negative(), a.field() - SoftExtended::bias, a.significand()},
                      {b.negative(), b.field() - SoftExtended::bias, b.significand()});
  }
  return add_special(a, b);
}

// a - b is a + (-b), but for a not-a-number b, which keeps its own sign.
MESH_EXTENDED_FAST constexpr SoftExtended subtract(SoftExtended a, SoftExtended b) {
  if (plain(a.field()) && plain(b.field())) [[likely]] {
    return add_finite({a.negative(), a.field() - SoftExtended::bias, a.significand()},
                      {!b.negative(), b.field() - SoftExtended::bias, b.significand()});
  }
  const auto negated = SoftExtended::from_bits(static_cast<std::uint16_t>(b.sign_exponent() ^ 0x8000), b.significand());
  return add_special(a, b.is_nan() ? b : negated);
}

MESH_EXTENDED_FAST constexpr SoftExtended multiply_finite(bool negative, Operand a, Operand b) {
  const uint128 p = product(a.significand, b.significand);
  const int carry = static_cast<int>(high(p) >> 63);              // the product has 128 bits, or 127
  const uint128 m = p + (p & (static_cast<uint128>(carry) - 1));  // p, or 2p
  const int exponent = a.exponent + b.exponent + carry;
  if (plain(exponent + SoftExtended::bias))
    return SoftExtended::rounded_normal(negative, exponent + SoftExtended::bias, high(m), low(m));
  return SoftExtended::rounded({negative, exponent, m});
}

MESH_EXTENDED_FAST constexpr SoftExtended multiply(SoftExtended a, SoftExtended b) {
  const bool negative = a.negative() != b.negative();
  if (plain(a.field()) && plain(b.field())) [[likely]] {
    return multiply_finite(negative, {false, a.field() - SoftExtended::bias, a.significand()},
                           {false, b.field() - SoftExtended::bias, b.significand()});
  }
  if (a.is_nan() || b.is_nan()) return nan_operand(a, b);
  if (a.is_infinity() || b.is_infinity()) {
    return a.is_zero() || b.is_zero() ? SoftExtended::invalid() : SoftExtended::infinity(negative);
  }
  if (a.is_zero() || b.is_zero()) return SoftExtended::zero(negative);
  return multiply_finite(negative, operand(a), operand(b));
}

MESH_EXTENDED_FAST constexpr SoftExtended divide_finite(bool negative, Operand a, Operand b) {
  // The quotient of the significands, scaled into [2^63, 2^64), and its remainder.
  const int larger = a.significand >= b.significand;
  const int exponent = a.exponent - b.exponent - 1 + larger;
  const Division q =
      divide_128(larger ? u128(a.significand >> 1, a.significand << 63) : u128(a.significand, 0), b.significand);
  // What the remainder says about the bits below the quotient, as bits below it that round the
  // same way: a half or more sets the top one, anything but exactly nothing or a half the last.
  const uint64_t other = b.significand - q.remainder;
  const uint64_t rest = (static_cast<uint64_t>(q.remainder >= other) << 63) |
                        static_cast<uint64_t>(q.remainder != 0 && q.remainder != other);
  if (plain(exponent + SoftExtended::bias))
    return SoftExtended::rounded_normal(negative, exponent + SoftExtended::bias, q.quotient, rest);
  return SoftExtended::rounded({negative, exponent, u128(q.quotient, rest)});
}

MESH_EXTENDED_FAST constexpr SoftExtended divide(SoftExtended a, SoftExtended b) {
  const bool negative = a.negative() != b.negative();
  if (plain(a.field()) && plain(b.field())) [[likely]] {
    return divide_finite(negative, {false, a.field() - SoftExtended::bias, a.significand()},
                         {false, b.field() - SoftExtended::bias, b.significand()});
  }
  if (a.is_nan() || b.is_nan()) return nan_operand(a, b);
  if (a.is_infinity()) return b.is_infinity() ? SoftExtended::invalid() : SoftExtended::infinity(negative);
  if (b.is_infinity()) return SoftExtended::zero(negative);
  if (b.is_zero()) return a.is_zero() ? SoftExtended::invalid() : SoftExtended::infinity(negative);
  if (a.is_zero()) return SoftExtended::zero(negative);
  return divide_finite(negative, operand(a), operand(b));
}

enum class Order { less, equal, greater, unordered };

MESH_EXTENDED_FAST constexpr Order compare(SoftExtended a, SoftExtended b) {
  if (a.is_nan() || b.is_nan()) return Order::unordered;
  // The encoding orders magnitudes: exponent field first, then significand.
  const uint128 ma = u128(static_cast<uint64_t>(a.field()), a.significand());
  const uint128 mb = u128(static_cast<uint64_t>(b.field()), b.significand());
  if (a.negative() == b.negative()) {
    if (ma == mb) return Order::equal;
    return (ma < mb) != a.negative() ? Order::less : Order::greater;
  }
  if (ma == 0 && mb == 0) return Order::equal;  // -0 == +0
  return a.negative() ? Order::less : Order::greater;
}

}  // namespace extended_detail

MESH_EXTENDED_FAST constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) {
  return extended_detail::add(a, b);
}
MESH_EXTENDED_FAST constexpr SoftExtended operator-(SoftExtended a) {
  return SoftExtended::from_bits(static_cast<std::uint16_t>(a.sign_exponent() ^ 0x8000), a.significand());
}
MESH_EXTENDED_FAST constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) {
  return extended_detail::subtract(a, b);
}
MESH_EXTENDED_FAST constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) {
  return extended_detail::multiply(a, b);
}
MESH_EXTENDED_FAST constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) {
  return extended_detail::divide(a, b);
}

MESH_EXTENDED_FAST constexpr bool operator<(SoftExtended a, SoftExtended b) {
  return extended_detail::compare(a, b) == extended_detail::Order::less;
}
MESH_EXTENDED_FAST constexpr bool operator>(SoftExtended a, SoftExtended b) {
  return extended_detail::compare(a, b) == extended_detail::Order::greater;
}
MESH_EXTENDED_FAST constexpr bool operator<=(SoftExtended a, SoftExtended b) {
  const auto o = extended_detail::compare(a, b);
  return o == extended_detail::Order::less || o == extended_detail::Order::equal;
}
MESH_EXTENDED_FAST constexpr bool operator>=(SoftExtended a, SoftExtended b) {
  const auto o = extended_detail::compare(a, b);
  return o == extended_detail::Order::greater || o == extended_detail::Order::equal;
}
MESH_EXTENDED_FAST constexpr bool operator==(SoftExtended a, SoftExtended b) {
  return extended_detail::compare(a, b) == extended_detail::Order::equal;
}

// The largest whole number not greater than x, exactly.
MESH_EXTENDED_FAST constexpr SoftExtended floor(SoftExtended x) {
  const int exponent = x.field() - SoftExtended::bias;
  if (exponent >= 63) return x.is_nan() ? x.quieted() : x;  // whole already, infinite or not a number
  if (exponent < 0) {                                       // below 1 in magnitude (subnormals too)
    if (x.is_zero()) return x;
    return x.negative() ? SoftExtended(-1) : SoftExtended(0);
  }
  const std::uint64_t fraction = (std::uint64_t{1} << (63 - exponent)) - 1;
  std::uint64_t significand = x.significand();
  if (!(significand & fraction)) return x;
  significand &= ~fraction;
  std::uint16_t sign_exponent = x.sign_exponent();
  if (x.negative()) {
    significand += fraction + 1;
    if (significand == 0) {  // -(2^(e+1) - fraction) became -2^(e+1)
      significand = extended_detail::top_bit;
      ++sign_exponent;
    }
  }
  return SoftExtended::from_bits(sign_exponent, significand);
}

// The square root, correctly rounded.
inline SoftExtended sqrt(SoftExtended x) {
  using namespace extended_detail;
  if (x.is_nan()) return x.quieted();
  if (x.is_zero()) return x;
  if (x.negative()) return SoftExtended::invalid();
  if (x.is_infinity()) return x;
  const auto [exponent, significand] = x.normalized();
  // The radicand n in [2^126, 2^128) with an even power of two beside it.
  const bool odd = exponent & 1;
  const uint128 n = odd ? u128(significand, 0) : u128(significand >> 1, significand << 63);
  const int root_exponent = odd ? (exponent - 1) / 2 : exponent / 2;
  // floor(sqrt(n)): a double estimate within about 2^12, one Newton step, a last correction.
  const double estimate = std::sqrt(static_cast<double>(high(n))) * 0x1p32;
  uint64_t root = estimate >= 0x1p64 ? all_ones : static_cast<uint64_t>(estimate);
  const uint128 square = product(root, root);
  const double residual = n >= square ? to_double(n - square) : -to_double(square - n);
  const auto step = static_cast<std::int64_t>(residual / (2 * static_cast<double>(root)));
  root = step > 0 && root > all_ones - static_cast<uint64_t>(step) ? all_ones : root + static_cast<uint64_t>(step);
  // Now within one of floor(sqrt(n)), either way: choose, then guard.
  root -= product(root, root) > n;
  root += root != all_ones && product(root + 1, root + 1) <= n;
  while (product(root, root) > n) --root;
  while (root != all_ones && product(root + 1, root + 1) <= n) ++root;
  // sqrt(n) is never exactly halfway between two integers.
  const uint128 remainder = n - product(root, root);
  const uint64_t rest = remainder == 0 ? 0 : remainder > root ? top_bit | 1 : 1;
  return SoftExtended::rounded_normal(false, root_exponent + SoftExtended::bias, root, rest);
}

namespace extended_detail {

inline uint128 factorial_inverse(int n) { return u128(extended_tables::inverse_factorial[n]); }

// A double below 1 as a 64-bit fraction, truncated.
inline uint64_t fraction_64(double v) { return static_cast<uint64_t>(v * 0x1p64); }

// For z = t^2 <= 2^-18, in 128-bit fractions: sin t = t - t·z·sin_tail(z) and
// cos t = 1 - z·cos_tail(z), summed far enough for a remainder below 2^-130 of the result.
// The inner terms only ever meet high powers of z: they are summed in double, which is exact
// enough for them, and joined to the outer ones at 64 bits.
inline uint128 sin_tail(uint128 z) {
  const double zd = to_double(z) * 0x1p-128;
  const double inner = 1.0 / 5040 - zd * (1.0 / 362880 - zd * (1.0 / 39916800));  // 1/7! - z/9! + z^2/11!
  const uint128 s = factorial_inverse(5) - mul_high(z, fraction_64(inner));
  return factorial_inverse(3) - mul_high(z, s);
}
inline uint128 cos_tail(uint128 z) {
  const double zd = to_double(z) * 0x1p-128;
  const double inner = 1.0 / 40320 - zd * (1.0 / 3628800);  // 1/8! - z/10!
  const uint128 c = factorial_inverse(6) - mul_high(z, fraction_64(inner));
  return factorial_inverse(2) - mul_high(z, factorial_inverse(4) - mul_high(z, c));
}

// A reduced argument: |x| = quadrant·pi/2 + r (modulo 2pi), |r| <= pi/4, with
// |r| = magnitude · 2^(-128 - scale), bit 127 of magnitude set, scale >= 0.
struct Reduced {
  int quadrant;
  bool negative;
  int scale;
  uint128 magnitude;
};

// The 64 bits of the little-endian number p[0..n) that start at bit `pos`; bits outside the
// number read as zero.
inline uint64_t bits_at(const uint64_t* p, int n, int pos) {
  if (pos >= 64 * n || pos <= -64) return 0;
  if (pos < 0) return p[0] << -pos;
  const int w = pos >> 6, o = pos & 63;
  uint64_t v = p[w] >> o;
  if (o != 0 && w + 1 < n) v |= p[w + 1] << (64 - o);
  return v;
}

// Payne and Hanek's reduction: |x| · 2/pi with a window of 320 bits of 2/pi starting just above
// those that can only add multiples of 4 to the product. The product is then within 2^-254 of
// the true one, modulo 4, and 256 bits of its fraction are kept: r keeps at least 124 significant
// bits unless x lies within 2^-130 of a quadrant of a multiple of pi/2, and no finite argument
// comes closer than 2^-77 (generators/extended_tables.py --closest finds the closest).
inline Reduced reduce(int exponent, uint64_t significand) {
  if (exponent < -1 || (exponent == -1 && significand <= extended_tables::below_pi_over_4)) {
    return {0, false, -1 - exponent, u128(significand, 0)};
  }
  constexpr int window_words = 5, window_bits = 64 * window_words, n = window_words + 1;
  // |x| = significand · 2^e; bit i of 2/pi (the first after the point is bit 1) adds
  // significand · 2^(e - i), a multiple of 4 once i <= e - 2.
  const int e = exponent - 63;
  const int first = e - 1 > 1 ? e - 1 : 1;
  const int word = (first - 1) >> 6, offset = (first - 1) & 63;
  uint64_t p[n];
  uint64_t carry = 0;
  for (int k = 0; k < window_words; ++k) {  // from the least significant window word up
    const int w = word + window_words - 1 - k;
    const uint64_t bits = offset == 0 ? extended_tables::two_over_pi[w]
                                      : (extended_tables::two_over_pi[w] << offset) |
                                            (extended_tables::two_over_pi[w + 1] >> (64 - offset));
    const uint128 t = product(significand, bits) + carry;
    p[k] = low(t);
    carry = high(t);
  }
  p[window_words] = carry;
  // |x| · 2/pi = p · 2^-point, modulo 4: the quadrant above the point, 256 bits of fraction below.
  const int point = first + window_bits - 1 - e;
  int quadrant;
  uint64_t f[4];  // f[3] most significant
  if (point > 64 * (n - 1)) {
    // |x| < 2^63, the arguments of the surfaces among them: the point lies in the top word, so
    // the fraction is the top 256 bits shifted up by as many as are above the point.
    const int above = 64 * n - point;  // 0 to 63
    const auto joined = [above](uint64_t hi, uint64_t lo) { return (hi << above) | ((lo >> 1) >> (63 - above)); };
    quadrant = static_cast<int>(((p[n - 1] >> 1) >> (63 - above)) & 3);
    for (int k = 0; k < 4; ++k) f[k] = joined(p[k + 2], p[k + 1]);
  } else {
    quadrant = static_cast<int>(bits_at(p, n, point) & 3);
    for (int k = 0; k < 4; ++k) f[k] = bits_at(p, n, point - 64 * (4 - k));
  }
  // In the upper half the nearer quadrant is the next one, and the fraction becomes 1 - fraction
  // (the two's complement): which half is anybody's guess, so no branch.
  const bool upper_half = f[3] >> 63;
  quadrant = (quadrant + upper_half) & 3;
  const uint64_t flip = 0 - static_cast<uint64_t>(upper_half);
  uint64_t one = upper_half;
  for (uint64_t& w : f) {
    const uint128 sum = static_cast<uint128>(w ^ flip) + one;
    w = low(sum);
    one = high(sum);
  }
  int top = 3;
  while (top > 0 && f[top] == 0) --top;
  if (f[top] == 0) return {quadrant, upper_half, 0, 0};  // no finite argument gets here
  const int zeros = std::countl_zero(f[top]);
  const auto word_at = [&](int k) { return k >= 0 ? f[k] : uint64_t{0}; };
  const auto shifted = [&](int k) {
    return zeros == 0 ? word_at(k) : (word_at(k) << zeros) | (word_at(k - 1) >> (64 - zeros));
  };
  const uint128 fraction = u128(shifted(top), shifted(top - 1));  // = fraction · 2^(128 + 64·(3 - top) + zeros) / 2^256
  // r = fraction · pi/2.
  const uint128 r = mul_high(fraction, u128(extended_tables::pi_over_2));
  const int short_by_one = !(high(r) >> 63);  // fraction · pi/2 has 128 bits, or 127
  return {quadrant, upper_half, 64 * (3 - top) + zeros - 1 + short_by_one,
          r + (r & (0 - static_cast<uint128>(short_by_one)))};
}

// sin (or, with cosine, cos) of a reduced argument's magnitude.
inline Wide sin_or_cos_reduced(const Reduced& a, bool cosine) {
  const uint128 r = a.magnitude;
  if (r == 0) return cosine ? Wide{false, 0, u128(top_bit, 0)} : Wide{false, 0, 0};
  if (a.scale >= 9) {  // |r| < 2^-9: the series alone
    const uint128 z = a.scale >= 64 ? 0 : shift_right(mul_high(r, r), 2 * a.scale);
    if (cosine) {
      // cos r = 1 - d with d = r^2·cos_tail(z), kept to its own relative precision and taken
      // from 1 exactly: where 1 - r^2/2 is itself a midpoint between two results (r an odd
      // multiple of 2^-32, for one), the terms after it decide.
      const uint128 d = mul_high(mul_high(r, r), cos_tail(z));                 // d = that · 2^(-128 - 2·scale)
      const uint128 in_units_of_one = shift_right_sticky(d, 1 + 2 * a.scale);  // 1 is 2^127
      return {false, -1, 0 - (in_units_of_one << 1)};
    }
    uint128 s = r - mul_high(r, mul_high(z, sin_tail(z)));
    int scale = a.scale;
    if (!(high(s) >> 63)) {
      s <<= 1;
      ++scale;
    }
    return {false, -1 - scale, s};
  }
  // r = j/256 + t with |t| <= 1/512: sin and cos of j/256 from the table, of t from the series.
  const uint128 fixed = shift_right(r, a.scale);
  const int j = static_cast<int>(high(fixed + u128(uint64_t{1} << 55, 0)) >> 56);
  const uint128 step = u128(static_cast<uint64_t>(j) << 56, 0);
  const bool t_negative = fixed < step;
  const uint128 t = t_negative ? step - fixed : fixed - step;
  const uint128 z = mul_high(t, t);
  const uint128 sin_t = t - mul_high(t, mul_high(z, sin_tail(z)));
  const uint128 one_minus_cos_t = mul_high(z, cos_tail(z));
  const uint128 sa = u128(extended_tables::sin_step[j - 1]), ca = u128(extended_tables::cos_step[j - 1]);
  // sin(a ± t) = sin a·cos t ± cos a·sin t; cos(a ± t) = cos a·cos t ∓ sin a·sin t.
  const uint128 base = cosine ? ca : sa, other = mul_high(cosine ? sa : ca, sin_t);
  const uint128 v = base - mul_high(base, one_minus_cos_t) + ((t_negative != cosine) ? 0 - other : other);
  const int zeros = leading_zeros(v);
  return {false, -1 - zeros, shift_left(v, zeros)};
}

// sin (or, with cosine, cos) of a finite nonzero value.
inline SoftExtended sin_or_cos(SoftExtended x, bool cosine) {
  const auto [exponent, significand] = x.normalized();
  const Reduced a = reduce(exponent, significand);
  // sin(q·pi/2 + r) and cos(q·pi/2 + r) for |x| = q·pi/2 + r: sin or cos of r, with a sign.
  const int q = cosine ? (a.quadrant + 1) & 3 : a.quadrant;
  Wide w = sin_or_cos_reduced(a, q & 1);
  const bool negative = ((q & 2) != 0) != (!(q & 1) && a.negative);
  w.negative = negative != (!cosine && x.negative());
  return SoftExtended::rounded_result(w);
}

// exp x for 2^-66 <= |x| < 2^-39: 1 + x + t with t = x^2 (1/2 + x/6) (the next term is below
// 2^-160). 1 + x is exact in 128 bits and t is kept to its own relative precision, so that where
// 1 + x is itself a midpoint between two results (x = -2^-65, for one) t decides.
inline SoftExtended exp_near_zero(bool negative, int exponent, uint64_t significand) {
  if (!negative && exponent <= -65) return SoftExtended(1);  // 1 + x + t < 1 + 2^-64, half an ulp up
  const int unit = negative ? 128 : 127;                     // 1 + x in units of 2^-unit has 128 bits
  const uint128 x = shift_left(significand, exponent - 63 + unit);
  const uint128 one_plus_x = negative ? 0 - x : u128(top_bit, 0) + x;
  const uint128 sixth = mul_high(shift_left(significand, exponent + 65), factorial_inverse(3));  // |x|/6
  const uint128 half_plus = negative ? u128(top_bit, 0) - sixth : u128(top_bit, 0) + sixth;
  const uint128 t = mul_high(product(significand, significand), half_plus);  // t = that · 2^(2·exponent - 126)
  const int shift = 126 - 2 * exponent - unit;
  const uint128 t_in_units = shift < 128 ? shift_right(t, shift) : 0;
  // What t has below the unit is never nothing, and only counts as such: it sets the last bit.
  return SoftExtended::rounded_result({false, 127 - unit, (one_plus_x + t_in_units) | 1});
}

}  // namespace extended_detail

inline SoftExtended sin(SoftExtended x) {
  if (x.is_nan()) return x.quieted();
  if (x.is_infinity()) return SoftExtended::invalid();
  if (x.is_zero()) return x;
  return extended_detail::sin_or_cos(x, false);
}

inline SoftExtended cos(SoftExtended x) {
  if (x.is_nan()) return x.quieted();
  if (x.is_infinity()) return SoftExtended::invalid();
  if (x.is_zero()) return SoftExtended(1);
  return extended_detail::sin_or_cos(x, true);
}

// exp x = 2^k · 2^f with x·log2(e) = k + f, 0 <= f < 1; 2^f = 2^(j/256) · exp(g·ln 2).
inline SoftExtended exp(SoftExtended x) {
  using namespace extended_detail;
  if (x.is_nan()) return x.quieted();
  if (x.is_infinity()) return x.negative() ? SoftExtended() : x;
  if (x.is_zero()) return SoftExtended(1);
  const auto [exponent, significand] = x.normalized();
  if (exponent <= -66) return SoftExtended(1);  // |x| < 2^-65: exp x rounds to 1
  if (exponent >= 14) return x.negative() ? SoftExtended() : SoftExtended::infinity(false);
  if (exponent <= -40) return extended_detail::exp_near_zero(x.negative(), exponent, significand);
  // |x|·log2(e) = p · 2^-point.
  uint64_t p[4];
  uint64_t carry = 0;
  for (int k = 0; k < 3; ++k) {
    const uint128 t = product(significand, extended_tables::log2_e[2 - k]) + carry;
    p[k] = low(t);
    carry = high(t);
  }
  p[3] = carry;
  const int point = 191 - (exponent - 63);
  int whole = static_cast<int>(bits_at(p, 4, point));
  uint128 fraction = u128(bits_at(p, 4, point - 64), bits_at(p, 4, point - 128));
  if (x.negative()) {
    whole = -whole;
    if (fraction != 0) {
      --whole;
      fraction = 0 - fraction;
    }
  }
  const int j = static_cast<int>(high(fraction) >> 56);
  const uint128 t = mul_high(fraction & ~u128(all_ones << 56, 0), u128(extended_tables::ln_2));
  // exp t - 1 = t + t^2 (1/2! + t/3! + ... + t^9/11!); t < 2^-8.5 leaves less than 2^-130. The
  // terms from t^6/8! on are summed in double, which is exact enough for them.
  const double td = to_double(t) * 0x1p-128;
  const double inner = 1.0 / 40320 + td * (1.0 / 362880 + td * (1.0 / 3628800 + td * (1.0 / 39916800)));
  uint128 u = u128(extended_tables::inverse_factorial[7]) + mul_high(t, fraction_64(inner));
  for (int k = 6; k >= 2; --k) u = factorial_inverse(k) + mul_high(t, u);
  const uint128 exp_t_minus_1 = t + mul_high(t, mul_high(t, u));
  const uint128 base = u128(extended_tables::exp2_step[j]);
  const uint128 m = base + mul_high(base, exp_t_minus_1);
  if (m < base) return SoftExtended::rounded({false, whole + 1, u128(top_bit, 0)});  // 2^f rounded up to 2
  return SoftExtended::rounded_result({false, whole, m});
}

// The evaluation type with a 64-bit significand on this machine.
#if defined(MESH_LIBRARY_LONG_DOUBLE_INEXACT)
inline constexpr bool long_double_is_extended64 = false;
#else
inline constexpr bool long_double_is_extended64 = std::numeric_limits<long double>::digits == 64;
#endif
using Extended64 = std::conditional_t<long_double_is_extended64, long double, SoftExtended>;
static_assert(std::is_same_v<Extended64, SoftExtended> || std::numeric_limits<long double>::digits == 64);

}  // namespace MESH_EXTENDED_INTEGERS
}  // namespace mesh::plot

#undef MESH_EXTENDED_FAST
#undef MESH_EXTENDED_RARE
#undef MESH_EXTENDED_INTEGERS
