#pragma once
// The surfaces z = f(x, y). Each depends on x and y only through the distance r from the origin.
// A named intermediate (r, t) is a stored value and so is rounded to float; everything else is
// one expression, evaluated in the evaluation type E and stored once. Each is inlined into the
// plots' loops, where the evaluations of neighbouring points overlap.
#include "arith/expr.h"

namespace mesh::plot {

template <class E>
MESH_INLINE float distance(float x, float y) {
  using V = Expr<E>;
  return store(sqrt(V(x) * x + V(y) * y));
}

// Demonstrations 1, 7, 11 and 12: rings that ripple down a cone.
template <class E>
struct RippledCone {
  MESH_INLINE float operator()(float x, float y) const {
    using V = Expr<E>;
    const float r = distance<E>(x, y);
    return store(cos(V(r) * 4) / (V(r) * 0.5 + 2) - V(r) * 0.375 + 1);
  }
};

// Demonstration 2: two cosine waves.
template <class E>
struct TwinWave {
  MESH_INLINE float operator()(float x, float y) const {
    using V = Expr<E>;
    const float r = store(sqrt(V(x) * x + V(y) * y) * 0.75);
    const float t = store(1 - cos(V(r) * 2) * 0.5);
    return store(V(t) + cos(V(r)));
  }
};

// Demonstration 3: a wave with its third harmonic.
template <class E>
struct Harmonic {
  MESH_INLINE float operator()(float x, float y) const {
    using V = Expr<E>;
    const float r = store(sqrt(V(x) * x + V(y) * y) * 1.25);
    return store((cos(V(r) * 3) * 0.4 + cos(V(r))) * 1.75 + 0.25);
  }
};

// Demonstrations 4 and 5: a wave dying away from the centre.
template <class E>
struct DampedWave {
  MESH_INLINE float operator()(float x, float y) const {
    using V = Expr<E>;
    const float r = distance<E>(x, y);
    return store(exp(-V(r)) * cos(V(r) * 3) * 2);
  }
};

// Demonstration 6: three terms of a square wave's series.
template <class E>
struct SquareWaveRings {
  MESH_INLINE float operator()(float x, float y) const {
    using V = Expr<E>;
    const float r = store(sqrt(V(x) * x + V(y) * y) * 0.75);
    return store((cos(V(r)) - cos(V(r) * 3) / 3 + cos(V(r) * 5) / 5) * 2 + 0.25);
  }
};

// Demonstration 8: a bell.
template <class E>
struct Bell {
  MESH_INLINE float operator()(float x, float y) const {
    using V = Expr<E>;
    const float r = distance<E>(x, y);
    const float t = store(-V(r) * r * 0.25);
    return store(exp(V(t)) * 2.5);
  }
};

// Demonstration 9: a well.
template <class E>
struct Well {
  MESH_INLINE float operator()(float x, float y) const {
    using V = Expr<E>;
    const float r = distance<E>(x, y);
    const float t = store(-V(r) * r * 0.5);
    return store(1.25 - exp(V(t)) * 3);
  }
};

// Demonstration 10: a wave with a third harmonic taken away.
template <class E>
struct Crater {
  MESH_INLINE float operator()(float x, float y) const {
    using V = Expr<E>;
    const float r = distance<E>(x, y);
    return store((cos(V(r)) - cos(V(r) * 3) / 3) * 1.5 + 0.5);
  }
};

}  // namespace mesh::plot
