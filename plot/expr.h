#pragma once
// How an expression is evaluated before its value is stored.
//
// Every value the program keeps is a float. An expression is written once, over Expr<E>, and the
// evaluation type E decides its precision:
//   - float: every arithmetic step is rounded to single precision;
//   - long double: the whole expression is evaluated with a 64-bit significand and rounded to
//     single precision only when `store` puts it into a float.
// Constants with a fraction are written as double literals: they enter the expression at double
// precision (as float when E is float); whole-number constants are exact either way.
#include <cmath>
#include <type_traits>

namespace mesh::plot {

template <class E>
struct Expr {
  E v;
  explicit Expr(float stored) : v(static_cast<E>(stored)) {}
  static Expr raw(E value) {
    Expr e(0.0f);
    e.v = value;
    return e;
  }
};

template <class T>
concept Scalar = std::is_arithmetic_v<T>;

template <class E>
float store(Expr<E> e) {
  return static_cast<float>(e.v);
}

// Arithmetic and comparison between expressions, and with stored floats or constants.
#define MESH_EXPR_OPERATOR(op)                                                              \
  template <class E>                                                                        \
  Expr<E> operator op(Expr<E> a, Expr<E> b) {                                               \
    return Expr<E>::raw(a.v op b.v);                                                        \
  }                                                                                         \
  template <class E, Scalar T>                                                              \
  Expr<E> operator op(Expr<E> a, T b) {                                                     \
    return Expr<E>::raw(a.v op static_cast<E>(b));                                          \
  }                                                                                         \
  template <class E, Scalar T>                                                              \
  Expr<E> operator op(T a, Expr<E> b) {                                                     \
    return Expr<E>::raw(static_cast<E>(a) op b.v);                                          \
  }
MESH_EXPR_OPERATOR(+)
MESH_EXPR_OPERATOR(-)
MESH_EXPR_OPERATOR(*)
MESH_EXPR_OPERATOR(/)
#undef MESH_EXPR_OPERATOR

#define MESH_EXPR_COMPARISON(op)                                                            \
  template <class E>                                                                        \
  bool operator op(Expr<E> a, Expr<E> b) {                                                  \
    return a.v op b.v;                                                                      \
  }                                                                                         \
  template <class E, Scalar T>                                                              \
  bool operator op(Expr<E> a, T b) {                                                        \
    return a.v op static_cast<E>(b);                                                        \
  }
MESH_EXPR_COMPARISON(<)
MESH_EXPR_COMPARISON(<=)
MESH_EXPR_COMPARISON(>=)
#undef MESH_EXPR_COMPARISON

template <class E>
Expr<E> operator-(Expr<E> a) {
  return Expr<E>::raw(-a.v);
}

// Functions. With E = float each result is the float nearest to the true value (the functions are
// evaluated in double and rounded once); with E = long double they keep the extended precision.
template <class E>
E evaluate_cos(E v) {
  if constexpr (std::is_same_v<E, float>) return static_cast<float>(std::cos(static_cast<double>(v)));
  else return std::cos(v);
}
template <class E>
E evaluate_sin(E v) {
  if constexpr (std::is_same_v<E, float>) return static_cast<float>(std::sin(static_cast<double>(v)));
  else return std::sin(v);
}
template <class E>
E evaluate_exp(E v) {
  if constexpr (std::is_same_v<E, float>) return static_cast<float>(std::exp(static_cast<double>(v)));
  else return std::exp(v);
}

template <class E> Expr<E> sqrt(Expr<E> a) { return Expr<E>::raw(std::sqrt(a.v)); }
template <class E> Expr<E> cos(Expr<E> a) { return Expr<E>::raw(evaluate_cos(a.v)); }
template <class E> Expr<E> sin(Expr<E> a) { return Expr<E>::raw(evaluate_sin(a.v)); }
template <class E> Expr<E> exp(Expr<E> a) { return Expr<E>::raw(evaluate_exp(a.v)); }
// The largest whole number not greater than the value.
template <class E> Expr<E> floor(Expr<E> a) { return Expr<E>::raw(std::floor(a.v)); }

}  // namespace mesh::plot
