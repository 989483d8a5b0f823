#pragma once
// The diagonal-mesh plot (demonstrations 8 to 11): dotted lines at 45 degrees to the axes, drawn
// sweep column by sweep column from the left and right edges towards the centre. The surface is
// evaluated only for x < 0 and y ≤ 0; the point store replays each sweep column with y negated,
// the paired pixels mirror it about the centre column, and a last pass draws the centre column.
#include "plot/point_plot.h"

namespace mesh::plot {

// Demonstrations 9 and 10 cut the mesh to a diamond or a disc; the test holds at equality.
enum class MeshDomain { square, diamond, disc };

template <class E>
bool mesh_keeps(MeshDomain domain, float x, float y) {
  using V = Expr<E>;
  switch (domain) {
    case MeshDomain::diamond: return -(V(x) + 4) <= V(y);
    case MeshDomain::disc: return -sqrt(16 - V(x) * x) <= V(y);
    case MeshDomain::square: break;
  }
  return true;
}

template <class E, class Surface, class Sink>
void diagonal_mesh_plot(const Surface& surface, MeshDomain domain, const PlotInput& in, Stores& stores,
                        Sink& sink) {
  using V = Expr<E>;
  const float d = in.dot_density;  // the half density
  const float s = store(0.25 / V(d));
  PointPlot<E, Sink> plot(in, sink);

  for (int a = 0; a <= 7; ++a) {
    for (int b = 0; b <= 1; ++b) {
      const float last_c = store(V(d) - 1);
      for (float c = 0.0f; c <= last_c; c = store(V(c) + 1)) {
        plot.start_pass();
        const float x = store(V(static_cast<float>(a)) * 0.5 + V(static_cast<float>(b)) * 0.25 + V(c) * s + (-4));
        const float h = upright_column_offset<E>(in.profile, x);
        int n = 16;
        for (int e = 0; e <= 7; ++e) {
          for (int p = 1; p <= 2; ++p) {
            const float sigma = p == 1 ? -1.0f : 1.0f;
            const float o = b == 0 ? store(V(sigma) * (V(d) - c) * s) : store(V(sigma) * c * s);
            const float y = store(V(static_cast<float>(e)) * 0.5 + o + (-3.75));
            const float z = surface(x, y);
            if (!mesh_keeps<E>(domain, x, y)) continue;
            stores.point_y[n] = y;
            stores.point_z[n] = z;
            --n;
            plot.paired(h, y, z);
          }
        }
        for (int k = n + 1; k <= 16; ++k) plot.paired(h, -stores.point_y[k], stores.point_z[k]);
      }
    }
  }

  // The centre column, where the two families of lines cross on the axis x = 0.
  plot.start_pass();
  for (float t = -4.0f; t <= 4.0f; t = store(V(t) + 0.5)) plot.paired(0.0f, t, surface(0.0f, t));
}

}  // namespace mesh::plot
