#pragma once
// The diagonal-mesh plot (demonstrations 8 to 11): dotted lines at 45 degrees to the axes, drawn
// sweep column by sweep column from the left and right edges towards the centre. The surface is
// evaluated only for x < 0 and y ≤ 0; the point store replays each sweep column with y negated,
// the paired pixels mirror it about the centre column, and a last pass draws the centre column.
#include <utility>

#include "plot/heights.h"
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

// The points of a mesh column (eight steps of two points each), kept in the point store from index
// 16 down; and of the centre column, from −4 to 4 in steps of ½.
inline constexpr int mesh_column_points = 16;
inline constexpr int mesh_centre_points = 17;
static_assert(mesh_column_points < sweep_line_points && mesh_centre_points <= longest_run);

template <class E, class Surface, class Sink>
void diagonal_mesh_plot(const Surface& surface, MeshDomain domain, const PlotInput& in, Stores& stores, Sink& sink) {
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
        // The sixteen points of the column, from y ≈ −4 to y ≈ 0.
        float ys[mesh_column_points], zs[mesh_column_points];
        for (int e = 0, point = 0; e <= 7; ++e) {
          for (int p = 1; p <= 2; ++p, ++point) {
            const float sigma = p == 1 ? -1.0f : 1.0f;
            const float o = b == 0 ? store(V(sigma) * (V(d) - c) * s) : store(V(sigma) * c * s);
            ys[point] = store(V(static_cast<float>(e)) * 0.5 + o + (-3.75));
          }
        }
        heights(
            surface, mesh_column_points,
            [&](int point) {
              return std::pair{x, ys[point]};
            },
            zs);
        // The points the domain keeps go into the store from index 16 downwards, and are
        // plotted in that order; the mirror replay then reads them back with y negated.
        int n = mesh_column_points;
        for (int point = 0; point < mesh_column_points; ++point) {
          if (!mesh_keeps<E>(domain, x, ys[point])) continue;
          stores.point_y[n] = ys[point];
          stores.point_z[n] = zs[point];
          --n;
        }
        const int kept = mesh_column_points - n;
        plot.paired_run(h, kept, [&](int k) {
          return std::pair{stores.point_y[mesh_column_points - k], stores.point_z[mesh_column_points - k]};
        });
        plot.paired_run(h, kept, [&](int k) {
          return std::pair{-stores.point_y[n + 1 + k], stores.point_z[n + 1 + k]};
        });
      }
    }
  }

  // The centre column, where the two families of lines cross on the axis x = 0.
  plot.start_pass();
  float ts[mesh_centre_points], zs[mesh_centre_points];
  int count = 0;
  for (float t = -4.0f; t <= 4.0f; t = store(V(t) + 0.5), ++count) ts[count] = t;
  heights(
      surface, count,
      [&](int k) {
        return std::pair{0.0f, ts[k]};
      },
      zs);
  plot.paired_run(0.0f, count, [&](int k) { return std::pair{ts[k], zs[k]}; });
}

}  // namespace mesh::plot
