#pragma once
// The surfaces z = f(x, y). Each depends on x and y only through the distance r from the origin.
// A named intermediate (r, t) is a stored value and so is rounded to float; everything else is
// one expression, evaluated in the evaluation type E and stored once. Each is inlined into the
// plots' loops, where the evaluations of neighbouring points overlap.
//
// Each surface is split at its first stored value: radius(x, y), the distance or a multiple of it
// as a float, and height(r), the rest, which depends on that float alone. Two points of the same
// stored radius therefore have the same height in every evaluation type, to the last bit, and a
// plot may compute it once (plot/heights.h).
#include "arith/expr.h"

namespace mesh::plot {

template <class E>
MESH_INLINE float distance(float x, float y) {
  using V = Expr<E>;
  return store(sqrt(V(x) * x + V(y) * y));
}

// z = height(radius(x, y)).
template <class Surface>
struct Radial {
  MESH_INLINE float operator()(float x, float y) const {
    const auto& surface = static_cast<const Surface&>(*this);
    return surface.height(surface.radius(x, y));
  }
};

// Demonstrations 1, 7, 11 and 12: rings that ripple down a cone.
template <class E>
struct RippledCone : Radial<RippledCone<E>> {
  MESH_INLINE float radius(float x, float y) const { return distance<E>(x, y); }
  MESH_INLINE float height(float r) const {
    using V = Expr<E>;
    return store(cos(V(r) * 4) / (V(r) * 0.5 + 2) - V(r) * 0.375 + 1);
  }
};

// Demonstration 2: two cosine waves. The distance is not stored: in the extended types the
// product is rounded once.
template <class E>
struct TwinWave : Radial<TwinWave<E>> {
  MESH_INLINE float radius(float x, float y) const {
    using V = Expr<E>;
    return store(sqrt(V(x) * x + V(y) * y) * 0.75);
  }
  MESH_INLINE float height(float r) const {
    using V = Expr<E>;
    const float t = store(1 - cos(V(r) * 2) * 0.5);
    return store(V(t) + cos(V(r)));
  }
};

// Demonstration 3: a wave with its third harmonic.
template <class E>
struct Harmonic : Radial<Harmonic<E>> {
  MESH_INLINE float radius(float x, float y) const {
    using V = Expr<E>;
    return store(sqrt(V(x) * x + V(y) * y) * 1.25);
  }
  MESH_INLINE float height(float r) const {
    using V = Expr<E>;
    return store((cos(V(r) * 3) * 0.4 + cos(V(r))) * 1.75 + 0.25);
  }
};

// Demonstrations 4 and 5: a wave dying away from the centre.
template <class E>
struct DampedWave : Radial<DampedWave<E>> {
  MESH_INLINE float radius(float x, float y) const { return distance<E>(x, y); }
  MESH_INLINE float height(float r) const {
    using V = Expr<E>;
    return store(exp(-V(r)) * cos(V(r) * 3) * 2);
  }
};

// Demonstration 6: three terms of a square wave's series.
template <class E>
struct SquareWaveRings : Radial<SquareWaveRings<E>> {
  MESH_INLINE float radius(float x, float y) const {
    using V = Expr<E>;
    return store(sqrt(V(x) * x + V(y) * y) * 0.75);
  }
  MESH_INLINE float height(float r) const {
    using V = Expr<E>;
    return store((cos(V(r)) - cos(V(r) * 3) / 3 + cos(V(r) * 5) / 5) * 2 + 0.25);
  }
};

// Demonstration 8: a bell.
template <class E>
struct Bell : Radial<Bell<E>> {
  MESH_INLINE float radius(float x, float y) const { return distance<E>(x, y); }
  MESH_INLINE float height(float r) const {
    using V = Expr<E>;
    const float t = store(-V(r) * r * 0.25);
    return store(exp(V(t)) * 2.5);
  }
};

// Demonstration 9: a well.
template <class E>
struct Well : Radial<Well<E>> {
  MESH_INLINE float radius(float x, float y) const { return distance<E>(x, y); }
  MESH_INLINE float height(float r) const {
    using V = Expr<E>;
    const float t = store(-V(r) * r * 0.5);
    return store(1.25 - exp(V(t)) * 3);
  }
};

// Demonstration 10: a wave with a third harmonic taken away.
template <class E>
struct Crater : Radial<Crater<E>> {
  MESH_INLINE float radius(float x, float y) const { return distance<E>(x, y); }
  MESH_INLINE float height(float r) const {
    using V = Expr<E>;
    return store((cos(V(r)) - cos(V(r) * 3) / 3) * 1.5 + 0.5);
  }
};

}  // namespace mesh::plot
