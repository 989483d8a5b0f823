#pragma once
// FastExtended: the extended-precision evaluation, computed in double and exact all the same.
//
// An expression over Expr<FastExtended<X>> is not evaluated as it is written: each operation
// builds a node, and the expression is evaluated where the program depends on its value, at a
// decision: stored to float, compared, or floored. There every value is computed in double
// together with a bound e on its distance from the value X that the extended arithmetic X (64-bit
// significand) gives for the same operation on the same inputs: |v − X| <= e, and e == 0 only
// where v is X itself. The bound grows operation by operation:
//   - + − * / sqrt: the rounding of the double operation (half an ulp of double, 2^-53 of the
//     result), the rounding of the extended one (2^-64), and the inputs' own distances carried
//     through the operation; a result the double operation gives exactly (a sum whose rounding
//     lost nothing, a product or quotient of few enough significant bits, a square root whose
//     square is its argument) is the extended result too, and keeps e == 0;
//   - cos, sin, exp: the C library's double and extended functions are each taken to be within
//     4 ulp of the true value (the GNU C library lists at most 1 ulp for them on x86-64, the
//     browser's library is within 1 ulp as well), and the inputs' distance carried through the
//     function (cos and sin move by at most the distance, exp by its value times the distance);
//     cos in double is quick_cos up to ±64 (arith/quick_cos.h), within quick_cos_error of the
//     true value. Arguments beyond ±2^16 (cos, sin) or ±512 (exp) are not bounded at all: the
//     program's own stay far inside, and a huge argument is decided by the extended arithmetic;
//   - floor: exact, e == 0, when the whole interval v ± e lies above the same whole number;
//     otherwise unbounded.
// The bound's own arithmetic is in double too: sums and products of values that are not
// negative (and one difference that cannot cancel), each rounded by at most 2^-53 of itself. Where
// a bound is used, it is widened by 2^-40 of itself, which covers the roundings of the thousands
// of operations no expression comes near; each operation's bound also holds 2^-1020, which covers
// the rounding of a result below double's normal range.
//
// A decision is taken from the double value only when the bound proves it is the one the
// extended arithmetic takes: a store when the interval v ± e lies strictly inside the interval of
// values that round to the float nearest v (never at a tie), a comparison when the interval of the
// difference excludes zero (or both sides are exact); a store of one operation on floats needs no
// bound at all (stores_one_operation says why). Otherwise the decision falls back: the
// whole expression is evaluated again in the extended type from its own inputs (the stored floats
// and constants the nodes keep) with the same expression templates as Expr<X>, so the result is
// bit for bit what Expr<X> gives. Each fall-back counts in fast_extended_fallbacks.
//
// FastDecisions::always_fall_back takes every decision in the extended type: the same pictures by
// the fall-back path alone, for the tests.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "arith/expr.h"

namespace mesh::plot {

enum class FastDecisions { bounded, always_fall_back };

template <class X, FastDecisions decisions = FastDecisions::bounded>
struct FastExtended {
  using extended = X;
  static constexpr FastDecisions mode = decisions;
};

template <class X, FastDecisions D>
inline constexpr bool builds_nodes<FastExtended<X, D>> = true;

// The decisions this thread has taken again in the extended type.
inline thread_local std::uint64_t fast_extended_fallbacks = 0;

namespace fast_detail {

// A value in double and its bound: |v − X| <= e; e == 0 (exact) where v is X exactly. A narrow value is
// exact and a float's (a stored value, or a constant that a float holds): the product of two is
// exact in double. The first pass knows every exact value from the expression itself, so that
// its tests of exact and narrow fold away and no bound is computed for them.
struct Approx {
  double v;
  double e;
  bool exact = false;  // e == 0: kept apart so that the first pass's tests of it fold away
  bool narrow = false;
};

MESH_INLINE Approx exact_value(double v, bool narrow = false) { return {v, 0, true, narrow}; }

inline constexpr double unbounded = std::numeric_limits<double>::infinity();
// One double rounding (2^-53 of the result) and one extended rounding (2^-64, taken as 2^-63 of
// the result to cover the result's own distance).
inline constexpr double rounding = 0x1p-53 + 0x1p-63;
// Four ulp of the double function (2^-50 of the result) and four of the extended one (2^-61),
// with room to spare.
inline constexpr double function_error = 0x1p-49;
inline constexpr double widen = 1 + 0x1p-40;
inline constexpr double below_normal = 0x1p-1020;  // itself normal: a subnormal operand is slow

// The significant bits of a normal double (1 to 53), 0 for zero, 64 for anything else (subnormal,
// infinite, not a number), which no exact product or quotient may have.
MESH_INLINE int significant_bits(double x) {
  const auto u = __builtin_bit_cast(std::uint64_t, x);
  const auto field = static_cast<unsigned>((u >> 52) & 0x7ff);
  if (field - 1 >= 0x7feu) return x == 0 ? 0 : 64;
  return 53 - __builtin_ctzll((u & 0xfffffffffffffu) | (std::uint64_t{1} << 52));
}

// An inexact result: its two roundings, and the distance its inputs carry.
MESH_INLINE double rounding_of(double v) { return std::fabs(v) * rounding + below_normal; }
MESH_INLINE Approx rounded(double v, double carried) { return {v, carried + rounding_of(v)}; }

// Each operation in two forms. The first pass (exact == false) only bounds: it has no branch on
// the data, and decides nearly everything. Where it cannot decide, the second pass (exact == true)
// also finds the results that are exact, which decide the ties, the whole numbers and the equal
// comparisons that the plots' own steps meet all the time.
template <bool exact>
MESH_INLINE Approx add(Approx a, Approx b) {
  const double s = a.v + b.v;
  if (a.exact && b.exact) {
    if constexpr (exact) {
      // The sum's rounding error, exactly (two-sum): none, and the sum is exact in both.
      const double bv = s - a.v;
      const double lost = (a.v - (s - bv)) + (b.v - bv);
      if (lost == 0) return exact_value(s);
    }
    return {s, rounding_of(s)};
  }
  if (a.exact) return rounded(s, b.e);
  if (b.exact) return rounded(s, a.e);
  return rounded(s, a.e + b.e);
}

MESH_INLINE Approx negate(Approx a) { return {-a.v, a.e, a.exact, a.narrow}; }

template <bool exact>
MESH_INLINE Approx multiply(Approx a, Approx b) {
  const double p = a.v * b.v;
  if (a.exact && b.exact) {
    if (a.narrow && b.narrow) return exact_value(p);  // at most 48 significant bits, far inside double's range
    if constexpr (exact) {
      // Exact when the significant bits fit and the product is neither beyond double's normal
      // range nor a zero that only underflow made.
      const int product_bits = significant_bits(p);
      if (significant_bits(a.v) + significant_bits(b.v) <= 53 &&
          (product_bits != 0 ? product_bits < 64 : a.v == 0 || b.v == 0))
        return exact_value(p);
    }
    return {p, rounding_of(p)};
  }
  if (a.exact) return rounded(p, std::fabs(a.v) * b.e);
  if (b.exact) return rounded(p, std::fabs(b.v) * a.e);
  return rounded(p, std::fabs(a.v) * b.e + std::fabs(b.v) * a.e + a.e * b.e);
}

// The quotient as a times the reciprocal of b: one division, none for a constant divisor or a
// loop's fixed one, and two roundings (2^-52 of the result) where the division has one.
template <bool exact>
MESH_INLINE Approx divide(Approx a, Approx b) {
  const double inverse = 1 / b.v;
  const double q = a.v * inverse;
  const double own = std::fabs(q) * (2 * rounding) + below_normal;
  // A divisor far from 1 could make its reciprocal subnormal, rounded by more than 2^-53 of it.
  const double m = std::fabs(inverse);
  if (!(m >= 0x1p-500 && m <= 0x1p500)) return {q, unbounded};
  if (a.exact && b.exact) {
    if constexpr (exact) {
      // q·b is computed exactly when its significant bits fit: then it is a exactly or q is not
      // the quotient.
      if (significant_bits(q) + significant_bits(b.v) <= 53 && significant_bits(a.v) < 64 && q * b.v == a.v)
        return exact_value(q);
    }
    return {q, own};
  }
  // |a/b − A/B| <= (|a/b|·eb + ea) / (|b| − eb) <= (|a/b|·eb + ea) / |b| · (1 + 2·eb/|b|) for A
  // within ea of a and B within eb <= |b|/2 of b.
  if (!(b.e * m <= 0.5)) return {q, unbounded};
  if (b.exact) return {q, a.e * m + own};
  return {q, (std::fabs(q) * b.e + a.e) * m * (1 + 2 * b.e * m) + own};
}

template <bool exact>
MESH_INLINE Approx square_root(Approx a) {
  const double s = std::sqrt(a.v);
  if (a.exact) {
    if constexpr (exact) {
      if (significant_bits(s) <= 26 && significant_bits(a.v) < 64 && s * s == a.v) return exact_value(s);
    }
    return {s, rounding_of(s)};  // not a number for a negative argument: never decided
  }
  // With A >= a − ea > 0: |sqrt a − sqrt A| = |a − A| / (sqrt a + sqrt A) <= ea / sqrt a, which is
  // (ea / a) · sqrt a: the division need not wait for the square root.
  if (!(a.v - a.e > 0)) return {s, unbounded};
  return rounded(s, a.e / a.v * s);
}

// cos and sin of an exact zero are exact (1 and the zero itself) in both arithmetics.
template <bool exact>
MESH_INLINE Approx cosine(Approx a) {
  if (!(std::fabs(a.v) <= 0x1p16)) return {a.v, unbounded};
  if constexpr (exact) {
    if (a.exact && a.v == 0) return exact_value(1, true);
  }
  // Within quick_cos_error of cos v where quick_cos takes it, and the extended function within
  // 4 ulp of the true value (which function_error covers).
  const bool quick = std::fabs(a.v) <= quick_cos_largest;
  const double c = quick ? quick_cos(a.v) : std::cos(a.v);
  const double own = std::fabs(c) * function_error + (quick ? quick_cos_error : 0) + below_normal;
  return {c, a.exact ? own : a.e + own};
}

template <bool exact>
MESH_INLINE Approx sine(Approx a) {
  if (!(std::fabs(a.v) <= 0x1p16)) return {a.v, unbounded};
  if constexpr (exact) {
    if (a.exact && a.v == 0) return a;
  }
  const double s = std::sin(a.v);
  const double own = std::fabs(s) * function_error + below_normal;
  return {s, a.exact ? own : a.e + own};
}

// |exp a − exp A| <= exp a · (exp(ea) − 1) <= exp a · ea · (1 + 2^-19) for ea <= 2^-20.
template <bool exact>
MESH_INLINE Approx exponential(Approx a) {
  if (!(std::fabs(a.v) <= 512 && a.e <= 0x1p-20)) return {a.v, unbounded};
  if constexpr (exact) {
    if (a.exact && a.v == 0) return exact_value(1, true);
  }
  const double x = std::exp(a.v);
  if (a.exact) return {x, x * function_error + below_normal};
  return {x, x * (a.e * (1 + 0x1p-19) + function_error) + below_normal};
}

template <bool exact>
MESH_INLINE Approx floor_of(Approx a) {
  if (a.exact) return exact_value(floor_value(a.v));
  if (!(std::fabs(a.v) < 0x1p30)) return {a.v, unbounded};
  // Decided when v ± e lies strictly between the whole numbers n and n + 1 (above n: a floor of
  // zero is then +0, as it is for every value above zero). The two gaps, rounded, are still
  // beyond e when beyond e·widen.
  // The machine's floor where it has one, else truncated, and one less below zero: the floor of
  // any value within 2^30 (but of −0, which has e == 0, and is decided above).
  double n;
  if constexpr (floors_in_one_instruction) {
    n = std::floor(a.v);
  } else {
    const double truncated = static_cast<double>(static_cast<int>(a.v));
    n = truncated > a.v ? truncated - 1 : truncated;
  }
  const double margin = a.e * widen;
  if (a.v - n > margin && (n + 1) - a.v > margin) [[likely]]
    return exact_value(n);
  return {n, unbounded};
}

// True when every value within e of v rounds to f, the float nearest v: both ends of an interval
// a little wider than v ± e round to f (rounding never goes back, so all between them does too).
// The margin, twice e and 2^-52 of v, keeps the ends beyond v ± e though they are rounded
// themselves. Zero (whose sign the interval cannot tell) is never decided. f comes from v alone,
// so that what follows the store need not wait for the bound.
MESH_INLINE bool rounds_to(Approx a, float f) {
  const double margin = a.e * 2 + std::fabs(a.v) * 0x1p-52;
  return static_cast<float>(a.v - margin) == f && static_cast<float>(a.v + margin) == f && f != 0;
}

}  // namespace fast_detail

// The terms of an expression over FastExtended: Expr<FastExtended<X>> (a stored float) and the
// nodes the operations build.
template <class T>
concept FastTerm = requires {
  typename T::fast_evaluation;
};

template <class A, class B>
concept FastOperands = (FastTerm<A> && (FastTerm<B> || Scalar<B>)) || (Scalar<A> && FastTerm<B>);

namespace fast_detail {

template <class A, class B>
struct EvaluationOf {
  using type = typename B::fast_evaluation;
};
template <FastTerm A, class B>
struct EvaluationOf<A, B> {
  using type = typename A::fast_evaluation;
};

template <bool exact, class T>
MESH_INLINE Approx approx(const T& t) {
  if constexpr (std::is_same_v<T, float>) return exact_value(static_cast<double>(t), true);
  else if constexpr (Scalar<T>) {
    const double v = static_cast<double>(t);
    return exact_value(v, static_cast<double>(static_cast<float>(v)) == v);  // a literal's folds
  } else {
    return t.template approx<exact>();
  }
}
// The term as the extended type's own expression: Expr<X> for a term, the constant itself.
template <class X, class T>
MESH_INLINE auto in_extended(const T& t) {
  if constexpr (Scalar<T>) return t;
  else return t.template in_extended<X>();
}

}  // namespace fast_detail

// A stored value entering an expression.
template <class X, FastDecisions D>
struct Expr<FastExtended<X, D>> {
  using fast_evaluation = FastExtended<X, D>;
  float stored;
  explicit Expr(float value) : stored(value) {}
  template <bool exact>
  MESH_INLINE fast_detail::Approx approx() const {
    return fast_detail::exact_value(static_cast<double>(stored), true);
  }
  template <class Y>
  MESH_INLINE Expr<Y> in_extended() const {
    return Expr<Y>(stored);
  }
};

template <class E, class Op, class A, class B>
struct FastBinary {
  using fast_evaluation = E;
  A a;
  B b;
  template <bool exact>
  MESH_INLINE fast_detail::Approx approx() const {
    return Op::template approx<exact>(fast_detail::approx<exact>(a), fast_detail::approx<exact>(b));
  }
  template <class Y>
  MESH_INLINE auto in_extended() const {
    return Op::apply(fast_detail::in_extended<Y>(a), fast_detail::in_extended<Y>(b));
  }
};

template <class E, class Op, class A>
struct FastUnary {
  using fast_evaluation = E;
  A a;
  template <bool exact>
  MESH_INLINE fast_detail::Approx approx() const {
    return Op::template approx<exact>(a.template approx<exact>());
  }
  template <class Y>
  MESH_INLINE auto in_extended() const {
    return Op::apply(a.template in_extended<Y>());
  }
};

namespace fast_detail {

struct Plus {
  template <bool exact>
  MESH_INLINE static Approx approx(Approx a, Approx b) {
    return add<exact>(a, b);
  }
  MESH_INLINE static auto apply(auto a, auto b) { return a + b; }
};
struct Minus {
  template <bool exact>
  MESH_INLINE static Approx approx(Approx a, Approx b) {
    return add<exact>(a, negate(b));
  }
  MESH_INLINE static auto apply(auto a, auto b) { return a - b; }
};
struct Times {
  template <bool exact>
  MESH_INLINE static Approx approx(Approx a, Approx b) {
    return multiply<exact>(a, b);
  }
  MESH_INLINE static auto apply(auto a, auto b) { return a * b; }
};
struct Over {
  template <bool exact>
  MESH_INLINE static Approx approx(Approx a, Approx b) {
    return divide<exact>(a, b);
  }
  MESH_INLINE static auto apply(auto a, auto b) { return a / b; }
};
struct Negation {
  template <bool exact>
  MESH_INLINE static Approx approx(Approx a) {
    return negate(a);
  }
  MESH_INLINE static auto apply(auto a) { return -a; }
};
struct SquareRoot {
  template <bool exact>
  MESH_INLINE static Approx approx(Approx a) {
    return square_root<exact>(a);
  }
  MESH_INLINE static auto apply(auto a) { return sqrt(a); }
};
struct Cosine {
  template <bool exact>
  MESH_INLINE static Approx approx(Approx a) {
    return cosine<exact>(a);
  }
  MESH_INLINE static auto apply(auto a) { return cos(a); }
};
struct Sine {
  template <bool exact>
  MESH_INLINE static Approx approx(Approx a) {
    return sine<exact>(a);
  }
  MESH_INLINE static auto apply(auto a) { return sin(a); }
};
struct Exponential {
  template <bool exact>
  MESH_INLINE static Approx approx(Approx a) {
    return exponential<exact>(a);
  }
  MESH_INLINE static auto apply(auto a) { return exp(a); }
};
struct Floor {
  template <bool exact>
  MESH_INLINE static Approx approx(Approx a) {
    return floor_of<exact>(a);
  }
  MESH_INLINE static auto apply(auto a) { return floor(a); }
};

}  // namespace fast_detail

#define MESH_FAST_OPERATOR(op, Op)                                                                  \
  template <class A, class B>                                                                       \
  requires FastOperands<A, B> MESH_INLINE auto operator op(A a, B b) {                              \
    return FastBinary<typename fast_detail::EvaluationOf<A, B>::type, fast_detail::Op, A, B>{a, b}; \
  }
MESH_FAST_OPERATOR(+, Plus)
MESH_FAST_OPERATOR(-, Minus)
MESH_FAST_OPERATOR(*, Times)
MESH_FAST_OPERATOR(/, Over)
#undef MESH_FAST_OPERATOR

#define MESH_FAST_FUNCTION(name, Op)                                      \
  template <FastTerm A>                                                   \
  MESH_INLINE auto name(A a) {                                            \
    return FastUnary<typename A::fast_evaluation, fast_detail::Op, A>{a}; \
  }
MESH_FAST_FUNCTION(operator-, Negation)
MESH_FAST_FUNCTION(sqrt, SquareRoot)
MESH_FAST_FUNCTION(cos, Cosine)
MESH_FAST_FUNCTION(sin, Sine)
MESH_FAST_FUNCTION(exp, Exponential)
MESH_FAST_FUNCTION(floor, Floor)
#undef MESH_FAST_FUNCTION

// The decisions.

namespace fast_detail {

// The float a term stores, when a pass of its bounds decides it.
template <bool exact, class T>
MESH_INLINE bool stores(const T& t, float& f) {
  const Approx a = t.template approx<exact>();
  f = static_cast<float>(a.v);
  return a.exact ? std::fabs(a.v) <= DBL_MAX : rounds_to(a, f);
}

// One operation on floats. Its result rounded to double (53 bits) or to the extended type (64)
// and then to float is the result rounded to float at once, as both hold more than 2·24 + 2 bits
// (so a first rounding never moves a value across a midpoint between floats): such a store needs
// no bound. Its operands are stored values and constants that a float holds (decided as the
// program is compiled, for the constants written in it); a result that is no normal float (not a
// number, whose sign the two need not share, zero, or beyond the floats) is left to the bounds.
template <class T>
inline constexpr bool is_float_term = Scalar<T>;
template <class X, FastDecisions D>
inline constexpr bool is_float_term<Expr<FastExtended<X, D>>> = true;

template <class T>
inline constexpr bool is_one_operation = false;
template <class E, class Op, class A, class B>
inline constexpr bool is_one_operation<FastBinary<E, Op, A, B>> = is_float_term<A>&& is_float_term<B>;
template <class E, class A>
inline constexpr bool is_one_operation<FastUnary<E, SquareRoot, A>> = is_float_term<A>;

// The value of a stored value or constant, and whether a float holds it.
template <class T>
MESH_INLINE bool float_value(const T& t, double& v) {
  if constexpr (Scalar<T>) {
    v = static_cast<double>(t);
    return static_cast<double>(static_cast<float>(v)) == v;
  } else {
    v = static_cast<double>(t.stored);
    return true;
  }
}

MESH_INLINE bool is_normal_float(float f) { return std::fabs(f) >= FLT_MIN && std::fabs(f) <= FLT_MAX; }

template <class E, class Op, class A, class B>
MESH_INLINE bool stores_one_operation(const FastBinary<E, Op, A, B>& t, float& f) {
  double a, b;
  if (!float_value(t.a, a) || !float_value(t.b, b)) return false;
  f = static_cast<float>(Op::apply(a, b));  // the operation itself, in double
  return is_normal_float(f);
}
template <class E, class A>
MESH_INLINE bool stores_one_operation(const FastUnary<E, SquareRoot, A>& t, float& f) {
  double a;
  if (!float_value(t.a, a)) return false;
  f = static_cast<float>(std::sqrt(a));
  return is_normal_float(f);
}

// What the first pass leaves undecided, out of the plots' own code (which it would only make
// longer): the second pass, and then the extended type.
template <class T>
[[gnu::noinline, gnu::cold]] float store_undecided(T t) {
  using E = typename T::fast_evaluation;
  if constexpr (E::mode != FastDecisions::always_fall_back) {
    float f;
    if (stores<true>(t, f)) return f;
  }
  ++fast_extended_fallbacks;
  return store(t.template in_extended<typename E::extended>());
}

}  // namespace fast_detail

template <FastTerm T>
MESH_INLINE float store(T t) {
  using E = typename T::fast_evaluation;
  if constexpr (E::mode != FastDecisions::always_fall_back) {
    float f;
    if constexpr (fast_detail::is_one_operation<T>) {
      if (fast_detail::stores_one_operation(t, f)) [[likely]]
        return f;
    }
    if (fast_detail::stores<false>(t, f)) [[likely]]
      return f;
  }
  return fast_detail::store_undecided(t);
}

namespace fast_detail {

// Whether a pass of the bounds decides a comparison, and how (in `result`).
template <bool exact, class A, class B, class Compare>
MESH_INLINE bool compares(const A& a, const B& b, Compare compare, bool& result) {
  const Approx x = approx<exact>(a), y = approx<exact>(b);
  if (x.exact && y.exact) {
    result = compare(x.v, y.v);
    return true;
  }
  // The difference, rounded, keeps its sign; beyond both bounds the extended one has it too.
  const double d = x.v - y.v;
  result = compare(d, 0.0);
  return std::fabs(d) > (x.e + y.e) * widen;
}

template <class A, class B, class Compare>
[[gnu::noinline, gnu::cold]] bool decide_undecided(A a, B b, Compare compare) {
  using E = typename A::fast_evaluation;
  if constexpr (E::mode != FastDecisions::always_fall_back) {
    bool result;
    if (compares<true>(a, b, compare, result)) return result;
  }
  ++fast_extended_fallbacks;
  using X = typename E::extended;
  return compare(in_extended<X>(a), in_extended<X>(b));
}

template <class A, class B, class Compare>
MESH_INLINE bool decide(const A& a, const B& b, Compare compare) {
  using E = typename A::fast_evaluation;
  if constexpr (E::mode != FastDecisions::always_fall_back) {
    bool result;
    if (compares<false>(a, b, compare, result)) [[likely]]
      return result;
  }
  return decide_undecided(a, b, compare);
}

}  // namespace fast_detail

#define MESH_FAST_COMPARISON(op)                                                           \
  template <FastTerm A, class B>                                                           \
    requires(FastTerm<B> || Scalar<B>)                                                     \
  MESH_INLINE bool operator op(A a, B b) {                                                 \
    return fast_detail::decide(a, b, [](const auto& x, const auto& y) { return x op y; }); \
  }
MESH_FAST_COMPARISON(<)
MESH_FAST_COMPARISON(<=)
MESH_FAST_COMPARISON(>=)
#undef MESH_FAST_COMPARISON

}  // namespace mesh::plot
