#pragma once
// What a demonstration draws: one of the surfaces by one of the three plotting procedures (its
// figure), and the preparation of the viewing angle, all for one evaluation type E. Which figure
// each demonstration draws is the demonstration table's (program/demonstrations.h).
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

enum class SurfaceKind { rippled_cone, twin_wave, harmonic, damped_wave, square_wave_rings, bell, well, crater };
enum class PlotKind { disc_grid, oblique_sweep, diagonal_mesh };

// A surface and the plotting procedure that draws it, with the procedure's domain. A plain value,
// so that a figure can be a template argument: each demonstration's drawing is compiled for its
// own surface and procedure.
struct Figure {
  SurfaceKind surface;
  PlotKind plot;
  Domain domain = Domain::disc;                 // the disc grid's
  MeshDomain mesh_domain = MeshDomain::square;  // the diagonal mesh's
};

constexpr Figure disc_grid(SurfaceKind s, Domain d = Domain::disc) { return {s, PlotKind::disc_grid, d}; }
constexpr Figure oblique_sweep(SurfaceKind s) { return {s, PlotKind::oblique_sweep}; }
constexpr Figure diagonal_mesh(SurfaceKind s, MeshDomain d) { return {s, PlotKind::diagonal_mesh, Domain::disc, d}; }

// The three plotting procedures as values: plot.draw<E>(surface, input, stores, sink).
struct DiscGridPlot {
  Domain domain;
  template <class E, class Surface, class Sink>
  void draw(const Surface& surface, const PlotInput& in, Stores& stores, Sink& sink) const {
    disc_grid_plot<E>(surface, domain, in, stores, sink);
  }
};
struct ObliqueSweepPlot {
  template <class E, class Surface, class Sink>
  void draw(const Surface& surface, const PlotInput& in, Stores& stores, Sink& sink) const {
    oblique_sweep_plot<E>(surface, in, stores, sink);
  }
};
struct DiagonalMeshPlot {
  MeshDomain domain;
  template <class E, class Surface, class Sink>
  void draw(const Surface& surface, const PlotInput& in, Stores& stores, Sink& sink) const {
    diagonal_mesh_plot<E>(surface, domain, in, stores, sink);
  }
};

template <class E, SurfaceKind S>
constexpr auto surface_of() {
  if constexpr (S == SurfaceKind::rippled_cone) return RippledCone<E>{};
  else if constexpr (S == SurfaceKind::twin_wave) return TwinWave<E>{};
  else if constexpr (S == SurfaceKind::harmonic) return Harmonic<E>{};
  else if constexpr (S == SurfaceKind::damped_wave) return DampedWave<E>{};
  else if constexpr (S == SurfaceKind::square_wave_rings) return SquareWaveRings<E>{};
  else if constexpr (S == SurfaceKind::bell) return Bell<E>{};
  else if constexpr (S == SurfaceKind::well) return Well<E>{};
  else return Crater<E>{};
}

template <Figure F>
constexpr auto plot_of() {
  if constexpr (F.plot == PlotKind::disc_grid) return DiscGridPlot{F.domain};
  else if constexpr (F.plot == PlotKind::oblique_sweep) return ObliqueSweepPlot{};
  else return DiagonalMeshPlot{F.mesh_domain};
}

// Calls f(surface, plot) with the figure's surface and plotting procedure.
template <class E, Figure F, class Fn>
void with_figure(Fn&& f) {
  f(surface_of<E, F.surface>(), plot_of<F>());
}

}  // namespace mesh::plot
