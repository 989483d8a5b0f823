#pragma once
// The disc-grid plot (demonstrations 1 to 5): lines of constant depth, drawn grid column by grid
// column from the left edge x = −4 to the centre x = 0. Each grid column runs from the near edge
// to the far edge; the surface is evaluated only for its near half (y ≤ 0), whose heights the
// mirror store keeps for the far half, and every point is also set at the mirrored screen column.
#include <cmath>

#include "plot/point_plot.h"

namespace mesh::plot {

enum class Domain { disc, square };

template <class E, class Surface, class Sink>
void disc_grid_plot(const Surface& surface, Domain domain, const PlotInput& in, Stores& stores, Sink& sink) {
  using V = Expr<E>;
  const float l = in.line_density;
  const float dots = in.dot_density;
  PointPlot<E, Sink> plot(in, sink);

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

    for (float i = store(-V(n)); i <= 0.0f; i = store(V(i) + 1)) {
      const float y = store(V(i) / l);
      const float z = surface(x, y);
      stores.mirror[static_cast<int>(std::nearbyint(-i))] = z;
      plot.paired(h, y, z);
    }
    for (float i = 0.0f; i <= n; i = store(V(i) + 1)) {
      const float z = stores.mirror[static_cast<int>(std::nearbyint(i))];
      const float y = store(V(i) / l);
      plot.paired(h, y, z);
    }
  }
}

}  // namespace mesh::plot
