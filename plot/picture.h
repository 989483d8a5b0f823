#pragma once
// Which plotting procedure and which surface draw each of the twelve demonstrations, and the
// preparation of the viewing angle, all for one evaluation type E.
#include "plot/diagonal_mesh.h"
#include "plot/disc_grid.h"
#include "plot/oblique_sweep.h"
#include "plot/surfaces.h"

namespace mesh::plot {

struct ViewingAngle {
  float theta;  // radians
  float sin_theta;
  float cos_theta;
};

// θ = (a·3.14159)/180, then sin θ, then cos θ.
template <class E>
ViewingAngle prepare_angle(float degrees) {
  using V = Expr<E>;
  const float theta = store(V(degrees) * 3.14159 / 180);
  const float s = store(sin(V(theta)));
  const float c = store(cos(V(theta)));
  return {theta, s, c};
}

// Draws demonstration `demo` (1 to 12) on the sink, which takes set_pixel(column, row, colour).
template <class E, class Sink>
void draw_picture(int demo, const PlotInput& in, Stores& stores, Sink& sink) {
  switch (demo) {
    case 1: return disc_grid_plot<E>(RippledCone<E>{}, Domain::disc, in, stores, sink);
    case 2: return disc_grid_plot<E>(TwinWave<E>{}, Domain::disc, in, stores, sink);
    case 3: return disc_grid_plot<E>(Harmonic<E>{}, Domain::disc, in, stores, sink);
    case 4: return disc_grid_plot<E>(DampedWave<E>{}, Domain::disc, in, stores, sink);
    case 5: return disc_grid_plot<E>(DampedWave<E>{}, Domain::square, in, stores, sink);
    case 6: return oblique_sweep_plot<E>(SquareWaveRings<E>{}, in, stores, sink);
    case 7: return oblique_sweep_plot<E>(RippledCone<E>{}, in, stores, sink);
    case 8: return diagonal_mesh_plot<E>(Bell<E>{}, MeshDomain::square, in, stores, sink);
    case 9: return diagonal_mesh_plot<E>(Well<E>{}, MeshDomain::diamond, in, stores, sink);
    case 10: return diagonal_mesh_plot<E>(Crater<E>{}, MeshDomain::disc, in, stores, sink);
    case 11: return diagonal_mesh_plot<E>(RippledCone<E>{}, MeshDomain::square, in, stores, sink);
    case 12: return oblique_sweep_plot<E>(RippledCone<E>{}, in, stores, sink);
    default: return;
  }
}

}  // namespace mesh::plot
