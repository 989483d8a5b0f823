#pragma once
// The oblique-sweep plot (demonstrations 6, 7 and 12): each screen column of the left half shows
// one sweep line across the ground square, along which x + y/4 keeps one value. The line's points
// are evaluated from y = −4 towards y = 4, kept in the point store, and replayed reflected through
// the origin into the mirrored column on the right of the centre.
#include <utility>

#include "plot/heights.h"
#include "plot/point_plot.h"

namespace mesh::plot {

template <class E>
float oblique_column_offset(const DisplayProfile& p, float k, float d, float u) {
  using V = Expr<E>;
  if (p.column.rule == ColumnRule::oblique_centred) return store(floor((V(k) / d - 5) * p.column.scale + 0.5));
  return store(floor(V(u) * p.column.scale + p.column.shift));
}

template <class E, class Surface, class Sink>
void oblique_sweep_plot(const Surface& surface, const PlotInput& in, Stores& stores, Sink& sink) {
  using V = Expr<E>;
  const float l = in.line_density;
  const float d = in.dot_density;
  PointPlot<E, Sink> plot(in, sink);

  // The steps along a sweep line, the same on every line, worked out once: i/l and i/l − 4.
  float steps[sweep_line_points], depths[sweep_line_points];
  for (int i = 0; i < sweep_line_points; ++i) {
    steps[i] = store(V(static_cast<float>(i)) / l);
    depths[i] = store(V(steps[i]) - 4);
  }

  const float last_column = store(V(d) * 5);
  for (float k = 0.0f; k <= last_column; k = store(V(k) + 1)) {
    plot.start_pass();
    const float u = store(V(k) / d);
    float h = oblique_column_offset<E>(in.profile, k, d, u);
    const float x0 = store(V(u) - 4);
    float m;
    if (V(k) <= V(d) * 2) {  // the line is cut where it meets the left edge x = −4
      m = in.last_index_rule == LastIndexRule::product_first ? store(floor(V(k) * l * 4 / d))
                                                             : store(floor(V(k) / d * 4 * l));
    } else {
      m = store(V(l) * 8);
    }

    int stored = 0;  // forward pass, from y = −4 towards y = 4, the heights found together
    float xs[sweep_line_points];
    for (float i = 0.0f; i <= m; i = store(V(i) + 1), ++stored) {
      xs[stored] = store(V(x0) - V(steps[stored]) / 4);
      stores.point_y[stored] = depths[stored];
    }
    heights(
        surface, stored,
        [&](int e) {
          return std::pair{xs[e], stores.point_y[e]};
        },
        stores.point_z);
    plot.single_run(h, stored, [&](int e) { return std::pair{stores.point_y[e], stores.point_z[e]}; });

    // Mirror replay: the same points reflected through the origin, into the mirrored column.
    plot.start_pass();
    h = -h;
    plot.single_run(h, stored, [&](int back) {
      const int e = stored - 1 - back;
      return std::pair{-stores.point_y[e], stores.point_z[e]};
    });
  }
}

}  // namespace mesh::plot
