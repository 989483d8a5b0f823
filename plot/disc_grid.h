#pragma once
// The disc-grid plot (demonstrations 1 to 5): lines of constant depth, drawn grid column by grid
// column from the left edge x = −4 to the centre x = 0. Each grid column runs from the near edge
// to the far edge; the surface is evaluated only for its near half (y ≤ 0), whose heights the
// mirror store keeps for the far half, and every point is also set at the mirrored screen column.
#include <utility>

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

    int count = 0;  // near half, from the near edge to the centre line
    for (float i = store(-V(n)); i <= 0.0f; i = store(V(i) + 1), ++count) {
      ys[count] = store(V(i) / l);
      zs[count] = surface(x, ys[count]);
      stores.mirror[mirror_entry(-i)] = zs[count];
    }
    plot.paired_run(h, count, points);

    count = 0;  // far half, from the centre line to the far edge, with the stored heights
    for (float i = 0.0f; i <= n; i = store(V(i) + 1), ++count) {
      zs[count] = stores.mirror[mirror_entry(i)];
      ys[count] = store(V(i) / l);
    }
    plot.paired_run(h, count, points);
  }
}

}  // namespace mesh::plot
