#pragma once
// How an expression is evaluated before its value is stored.
//
// Every value the program keeps is a float. An expression is written once, over Expr<E>, and the
// evaluation type E decides its precision:
//   - float: every arithmetic step is rounded to single precision;
//   - long double: the whole expression is evaluated with a 64-bit significand and rounded to
//     single precision only when `store` puts it into a float;
//   - any other type, such as SoftExtended (arith/extended.h), brings its own arithmetic,
//     comparisons, conversions from the built-in types and to float, and its own sqrt, floor,
//     cos, sin and exp, found beside it by argument-dependent lookup.
// Constants with a fraction are written as double literals: they enter the expression at double
// precision (as float when E is float); whole-number constants are exact either way.
#include <cmath>
#include <type_traits>

#include "arith/quick_cos.h"

namespace mesh::plot {

// An evaluation type whose expressions build nodes of their own instead (FastExtended,
// arith/fast_extended.h) sets this; the operations below are then not its own.
template <class E>
inline constexpr bool builds_nodes = false;

template <class E>
struct Expr {
  E v;
  // A stored value entering an expression.
  explicit Expr(float stored) : v(static_cast<E>(stored)) {}
  // An intermediate result, kept at the evaluation type's precision.
  static Expr raw(E value) { return Expr(value, 0); }

 private:
  Expr(E value, int) : v(value) {}
};

// The expression helpers are tiny and sit on the hot path of every plot: always inline them.
#define MESH_INLINE [[gnu::always_inline]] inline

template <class T>
concept Scalar = std::is_arithmetic_v<T>;

template <class E>
  requires(!builds_nodes<E>)
MESH_INLINE float store(Expr<E> e) { return static_cast<float>(e.v); }

// Arithmetic and comparison between expressions, and with stored floats or constants.
#define MESH_EXPR_OPERATOR(op)                                                   \
  template <class E>                                                             \
    requires(!builds_nodes<E>)                                                   \
  MESH_INLINE Expr<E>                                                            \
  operator op(Expr<E> a, Expr<E> b) { return Expr<E>::raw(a.v op b.v); }         \
  template <class E, Scalar T>                                                   \
    requires(!builds_nodes<E>)                                                   \
  MESH_INLINE Expr<E>                                                            \
  operator op(Expr<E> a, T b) { return Expr<E>::raw(a.v op static_cast<E>(b)); } \
  template <class E, Scalar T>                                                   \
    requires(!builds_nodes<E>)                                                   \
  MESH_INLINE Expr<E>                                                            \
  operator op(T a, Expr<E> b) { return Expr<E>::raw(static_cast<E>(a) op b.v); }
MESH_EXPR_OPERATOR(+)
MESH_EXPR_OPERATOR(-)
MESH_EXPR_OPERATOR(*)
MESH_EXPR_OPERATOR(/)
#undef MESH_EXPR_OPERATOR

#define MESH_EXPR_COMPARISON(op)                                            \
  template <class E>                                                        \
    requires(!builds_nodes<E>)                                              \
  MESH_INLINE bool operator op(Expr<E> a, Expr<E> b) { return a.v op b.v; } \
  template <class E, Scalar T>                                              \
    requires(!builds_nodes<E>)                                              \
  MESH_INLINE bool operator op(Expr<E> a, T b) { return a.v op static_cast<E>(b); }
MESH_EXPR_COMPARISON(<)
MESH_EXPR_COMPARISON(<=)
MESH_EXPR_COMPARISON(>=)
#undef MESH_EXPR_COMPARISON

template <class E>
  requires(!builds_nodes<E>)
MESH_INLINE Expr<E>
operator-(Expr<E> a) { return Expr<E>::raw(-a.v); }

// The float nearest the C library's double cos of v, as quick_cos finds it where it can tell:
// every value within its own bound and the library's (4 ulp, 2^-51 where |cos| <= 1) of it,
// with room for the rounding of the ends, rounds to the same float (and that float is no zero,
// whose sign the two could disagree on).
MESH_INLINE float float_cos(float v) {
  const auto x = static_cast<double>(v);
  if (std::fabs(x) <= quick_cos_largest) {
    const double c = quick_cos(x);
    const auto f = static_cast<float>(c);
    constexpr double reach = 0x1p-48;  // 2^-49 + 2^-51 + the ends' rounding (2^-53)
    if (static_cast<float>(c - reach) == f && static_cast<float>(c + reach) == f && f != 0) [[likely]]
      return f;
  }
  return static_cast<float>(std::cos(x));
}

// Functions. With E = float each result is the C library's double function rounded to float once
// (cos found by quick_cos where it can tell); with E = long double they keep the extended
// precision.
template <class E>
MESH_INLINE E evaluate_cos(E v) {
  if constexpr (std::is_same_v<E, float>) return float_cos(v);
  else if constexpr (std::is_floating_point_v<E>) return std::cos(v);
  else return cos(v);
}
template <class E>
MESH_INLINE E evaluate_sin(E v) {
  if constexpr (std::is_same_v<E, float>) return static_cast<float>(std::sin(static_cast<double>(v)));
  else if constexpr (std::is_floating_point_v<E>) return std::sin(v);
  else return sin(v);
}
template <class E>
MESH_INLINE E evaluate_exp(E v) {
  if constexpr (std::is_same_v<E, float>) return static_cast<float>(std::exp(static_cast<double>(v)));
  else if constexpr (std::is_floating_point_v<E>) return std::exp(v);
  else return exp(v);
}
template <class E>
MESH_INLINE E evaluate_sqrt(E v) {
  if constexpr (std::is_floating_point_v<E>) return std::sqrt(v);
  else return sqrt(v);
}

template <class E>
  requires(!builds_nodes<E>)
MESH_INLINE Expr<E> sqrt(Expr<E> a) { return Expr<E>::raw(evaluate_sqrt(a.v)); }
template <class E>
  requires(!builds_nodes<E>)
MESH_INLINE Expr<E> cos(Expr<E> a) { return Expr<E>::raw(evaluate_cos(a.v)); }
template <class E>
  requires(!builds_nodes<E>)
MESH_INLINE Expr<E> sin(Expr<E> a) { return Expr<E>::raw(evaluate_sin(a.v)); }
template <class E>
  requires(!builds_nodes<E>)
MESH_INLINE Expr<E> exp(Expr<E> a) { return Expr<E>::raw(evaluate_exp(a.v)); }
// Whether the machine floors a float or a double in one instruction (WebAssembly, 64-bit ARM,
// x86 with SSE4.1), so that the library's floor is the quickest there is.
inline constexpr bool floors_in_one_instruction =
#if defined(__wasm__) || defined(__aarch64__) || defined(__SSE4_1__)
    true;
#else
    false;
#endif

// The largest whole number not greater than the value. The values a plot floors are small, and
// for them a round trip through an integer is exact and much cheaper than the library's floor
// where the machine has no floor of its own; anything else (huge, infinite, not a number) is left
// to the library.
template <class E>
MESH_INLINE E floor_value(E v) {
  if constexpr (!std::is_floating_point_v<E>) {
    return floor(v);  // the type's own, exact
  } else if constexpr (floors_in_one_instruction && !std::is_same_v<E, long double>) {
    return std::floor(v);
  } else {
    constexpr E limit = static_cast<E>(1 << 30);
    if (!(v > -limit && v < limit)) return std::floor(v);
    // Truncated towards zero, keeping the sign so that the floor of −0 stays −0; no branch on
    // the fraction, which no predictor could guess.
    const E truncated = std::copysign(static_cast<E>(static_cast<int>(v)), v);
    return truncated > v ? truncated - 1 : truncated;
  }
}
template <class E>
  requires(!builds_nodes<E>)
MESH_INLINE Expr<E> floor(Expr<E> a) { return Expr<E>::raw(floor_value(a.v)); }

}  // namespace mesh::plot
