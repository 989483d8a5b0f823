#pragma once
// Which plotting procedure and which surface draw each of the twelve demonstrations, and the
// preparation of the viewing angle, all for one evaluation type E.
#include <string_view>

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

// The three plotting procedures, as values that a demonstration's entry can name.
struct DiscGridPlot {
  static constexpr std::string_view kind = "disc grid";
  Domain domain;
  template <class E, class Surface, class Sink>
  void draw(const Surface& surface, const PlotInput& in, Stores& stores, Sink& sink) const {
    disc_grid_plot<E>(surface, domain, in, stores, sink);
  }
};
struct ObliqueSweepPlot {
  static constexpr std::string_view kind = "oblique sweep";
  template <class E, class Surface, class Sink>
  void draw(const Surface& surface, const PlotInput& in, Stores& stores, Sink& sink) const {
    oblique_sweep_plot<E>(surface, in, stores, sink);
  }
};
struct DiagonalMeshPlot {
  static constexpr std::string_view kind = "diagonal mesh";
  MeshDomain domain;
  template <class E, class Surface, class Sink>
  void draw(const Surface& surface, const PlotInput& in, Stores& stores, Sink& sink) const {
    diagonal_mesh_plot<E>(surface, domain, in, stores, sink);
  }
};

// Calls f(surface, plot) with the surface and the plotting procedure of demonstration `demo`
// (1 to 12); any other number calls nothing.
template <class E, class F>
void with_demonstration(int demo, F&& f) {
  switch (demo) {
    case 1: return f(RippledCone<E>{}, DiscGridPlot{Domain::disc});
    case 2: return f(TwinWave<E>{}, DiscGridPlot{Domain::disc});
    case 3: return f(Harmonic<E>{}, DiscGridPlot{Domain::disc});
    case 4: return f(DampedWave<E>{}, DiscGridPlot{Domain::disc});
    case 5: return f(DampedWave<E>{}, DiscGridPlot{Domain::square});
    case 6: return f(SquareWaveRings<E>{}, ObliqueSweepPlot{});
    case 7: return f(RippledCone<E>{}, ObliqueSweepPlot{});
    case 8: return f(Bell<E>{}, DiagonalMeshPlot{MeshDomain::square});
    case 9: return f(Well<E>{}, DiagonalMeshPlot{MeshDomain::diamond});
    case 10: return f(Crater<E>{}, DiagonalMeshPlot{MeshDomain::disc});
    case 11: return f(RippledCone<E>{}, DiagonalMeshPlot{MeshDomain::square});
    case 12: return f(RippledCone<E>{}, ObliqueSweepPlot{});
    default: return;
  }
}

// The kind of plot that draws demonstration `demo` ("disc grid", "oblique sweep" or "diagonal
// mesh"); empty for any other number.
inline std::string_view plot_kind(int demo) {
  std::string_view kind;
  with_demonstration<float>(demo, [&](const auto&, const auto& plot) { kind = plot.kind; });
  return kind;
}

// Draws demonstration `demo` on the sink, which takes set_pixel(column, row, colour).
template <class E, class Sink>
void draw_demonstration(int demo, const PlotInput& in, Stores& stores, Sink& sink) {
  with_demonstration<E>(demo, [&](const auto& surface, const auto& plot) {
    plot.template draw<E>(surface, in, stores, sink);
  });
}

}  // namespace mesh::plot
