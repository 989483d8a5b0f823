#pragma once
// Projection and the point plot: a surface point becomes a projected height q, and its pixels are
// set only where q sinks below everything drawn so far in the column pass (the lower horizon) or
// rises above it (the upper horizon).
#include <utility>

#include "arith/expr.h"
#include "plot/profile.h"
#include "plot/visits.h"

namespace mesh::plot {

inline constexpr float centre_column = 320.0f;

// The most points a plot hands the point plot in one run: a whole sweep line, longer than half a
// disc-grid column or any column of the diagonal mesh.
inline constexpr int longest_run = sweep_line_points;
static_assert(half_column_points <= longest_run);

template <class E, class Sink>
class PointPlot {
 public:
  PointPlot(const PlotInput& in, Sink& sink)
      : sink_(sink),
        sin_(in.sin_theta),
        cos_(in.cos_theta),
        scale_(in.profile.vertical_scale),
        base_row_(in.profile.base_row),
        horizon_start_(in.profile.horizon_start),
        lower_colour_(in.lower_colour),
        upper_colour_(in.upper_colour) {}

  // A new column pass: fresh horizons.
  void start_pass() {
    upper_ = store(-Expr<E>(horizon_start_));
    lower_ = horizon_start_;
  }

  // q = floor((y·cos θ + z·sin θ)·scale + 0.5), in exactly this order. This and the horizon tests
  // below are forced inline: they run for every point of a picture.
  MESH_INLINE float projected_height(float y, float z) const {
    using V = Expr<E>;
    return store(floor((V(y) * cos_ + V(z) * sin_) * scale_ + 0.5));
  }

  // A run of points of the pass, plotted in order: `point(k)` gives the k-th point's (y, z).
  // Their projected heights are computed first, all together, so that these independent
  // computations overlap; the horizon tests then follow one by one.
  // Paired form: every passing test sets the pixel at 320 + h and its mirror at 320 − h.
  template <class Points>
  void paired_run(float h, int count, const Points& point) {
    float q[longest_run];
    project(count, point, q);
    const float right = store(Expr<E>(centre_column) + h);
    const float left = store(Expr<E>(centre_column) - h);
    for (int k = 0; k < count; ++k) paired_at(right, left, q[k]);
  }
  // Single form: every passing test sets the one pixel at 320 + h.
  template <class Points>
  void single_run(float h, int count, const Points& point) {
    float q[longest_run];
    project(count, point, q);
    const float column = store(Expr<E>(centre_column) + h);
    for (int k = 0; k < count; ++k) single_at(column, q[k]);
  }

 private:
  template <class Points>
  MESH_INLINE void project(int count, const Points& point, float* q) const {
    for (int k = 0; k < count; ++k) {
      const auto [y, z] = point(k);
      q[k] = projected_height(y, z);
    }
  }

  // The two horizon tests of one point of projected height q, with the pass's pixel columns.
  MESH_INLINE void paired_at(float right, float left, float q) {
    const float row = store(Expr<E>(base_row_) - q);
    const bool by_lower = q < lower_;
    if (by_lower) {
      lower_ = q;
      sink_.set_pixel(right, row, lower_colour_);
      sink_.set_pixel(left, row, lower_colour_);
    }
    const bool by_upper = q > upper_;
    if (by_upper) {
      upper_ = q;
      sink_.set_pixel(right, row, upper_colour_);
      sink_.set_pixel(left, row, upper_colour_);
    }
    if constexpr (WatchesVisits<Sink>) tell_visit(right, left, row, true, by_lower, by_upper);
  }

  MESH_INLINE void single_at(float column, float q) {
    const float row = store(Expr<E>(base_row_) - q);
    const bool by_lower = q < lower_;
    if (by_lower) {
      lower_ = q;
      sink_.set_pixel(column, row, lower_colour_);
    }
    const bool by_upper = q > upper_;
    if (by_upper) {
      upper_ = q;
      sink_.set_pixel(column, row, upper_colour_);
    }
    if constexpr (WatchesVisits<Sink>) tell_visit(column, column, row, false, by_lower, by_upper);
  }

  // A watching sink hears of the visit just made, with the pass's horizons as they now stand.
  void tell_visit(float column, float mirror_column, float row, bool paired, bool by_lower, bool by_upper) {
    sink_.visited(Visit{column, mirror_column, row, store(Expr<E>(base_row_) - lower_),
                        store(Expr<E>(base_row_) - upper_), lower_colour_, upper_colour_, paired, by_lower, by_upper});
  }

  Sink& sink_;
  float sin_, cos_, scale_, base_row_, horizon_start_;
  std::uint8_t lower_colour_, upper_colour_;
  float lower_ = 0.0f, upper_ = 0.0f;
};

// Column offset of the upright plots: h = floor(x·scale + 0.5).
template <class E>
float upright_column_offset(const DisplayProfile& p, float x) {
  return store(floor(Expr<E>(x) * p.column.scale + 0.5));
}

}  // namespace mesh::plot
