#pragma once
// The disc-grid plot (demonstrations 1 to 5): lines of constant depth, drawn grid column by grid
// column from the left edge x = −4 to the centre x = 0. Each grid column runs from the near edge
// to the far edge; the surface is evaluated only for its near half (y ≤ 0), whose heights the
// mirror store keeps for the far half, and every point is also set at the mirrored screen column.
#include <cmath>
#include <utility>

#include "plot/heights.h"
#include "plot/point_plot.h"

namespace mesh::plot {

enum class Domain { disc, square };

// The mirror store entry of a depth step: the step as a whole number, truncated. The steps count
// from a floored half-length, so they are whole numbers already and nothing is cut off.
inline int mirror_entry(float step) { return static_cast<int>(step); }

template <class E, class Surface, class Sink>
void disc_grid_plot(const Surface& surface, Domain domain, const PlotInput& in, Stores& stores, Sink& sink) {
  using V = Expr<E>;
  const float l = in.line_density;
  const float dots = in.dot_density;
  PointPlot<E, Sink> plot(in, sink);
  float ys[half_column_points], zs[half_column_points];  // the points of one half of a grid column
  const auto points = [&](int k) { return std::pair{ys[k], zs[k]}; };
  // The depths i/l of the steps i = 0 to n, the same in every grid column, worked out once. A step
  // below zero has the negated depth: (−i)/l is −(i/l) exactly, −0 included.
  float depths[half_column_points];
  for (int k = 0; k < half_column_points; ++k) depths[k] = store(V(static_cast<float>(k)) / l);
  const auto depth = [&](float i) {
    const float d = depths[static_cast<int>(std::fabs(i))];
    return std::signbit(i) ? -d : d;
  };

  for (float j = store(-(V(dots) * 4)); j <= 0.0f; j = store(V(j) + 1)) {
    plot.start_pass();
    const float x = store(V(j) / dots);
    const float h = upright_column_offset<E>(in.profile, x);
    // The half-length: depth steps from the centre line to the edge of the domain. Over the
    // square it is floor(4·l): for a whole-number 4·l that is 4·l itself, and otherwise the two
    // halves still visit mirrored depths, so the far half draws only heights that the near half
    // of the same grid column has just stored (the unfloored 4·l would make the halves disagree
    // and read entries some earlier column left behind).
    const float n = domain == Domain::disc ? store(floor(sqrt(16 - V(x) * x) * l)) : store(floor(V(l) * 4));

    int count = 0;  // near half, from the near edge to the centre line, the heights found together
    int entries[half_column_points];
    for (float i = store(-V(n)); i <= 0.0f; i = store(V(i) + 1), ++count) {
      ys[count] = depth(i);
      entries[count] = mirror_entry(-i);
    }
    heights(
        surface, count,
        [&](int k) {
          return std::pair{x, ys[k]};
        },
        zs);
    for (int k = 0; k < count; ++k) stores.mirror[entries[k]] = zs[k];
    plot.paired_run(h, count, points);

    count = 0;  // far half, from the centre line to the far edge, with the stored heights
    for (float i = 0.0f; i <= n; i = store(V(i) + 1), ++count) {
      zs[count] = stores.mirror[mirror_entry(i)];
      ys[count] = depth(i);
    }
    plot.paired_run(h, count, points);
  }
}

}  // namespace mesh::plot
