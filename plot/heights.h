#pragma once
// The heights of a run of points of a plot, computed together. A surface's height depends on the
// point only through its stored radius (plot/surfaces.h), and about half the points of a picture
// share their radius with a point before them: the plots evaluate through OncePerRadius, which
// computes each height once a picture and reads it back after, the same float, in every evaluation
// type, as computing it again.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "arith/expr.h"
#include "plot/profile.h"

namespace mesh::plot {

// The most points a plot evaluates together: a sweep line's.
inline constexpr int longest_batch = sweep_line_points;

// The heights of one picture's surface by stored radius.
class HeightCache {
 public:
  // Forgets the heights of the picture before (of another surface, perhaps).
  void clear() {
    for (std::size_t i = 0; i < used_; ++i) slots_[filled_[i]].key = 0;
    used_ = 0;
  }

  // The heights of the points point(k), k < count, into z: those of radii seen before read back,
  // the others computed and kept.
  template <class Surface, class Points>
  MESH_INLINE void heights(const Surface& surface, int count, const Points& point, float* z) {
    float r[longest_batch];
    std::uint32_t at[longest_batch];
    int missing[longest_batch];
    for (int k = 0; k < count; ++k) {
      const auto [x, y] = point(k);
      r[k] = surface.radius(x, y);
    }
    // Looked up all together, with no branch on whether a radius was found, which nothing could
    // predict: the points whose radius is new are listed for afterwards.
    int misses = 0;
    for (int k = 0; k < count; ++k) {
      const std::uint32_t key = key_of(r[k]);
      std::uint32_t i = first_slot(key);
      while (slots_[i].key != key && slots_[i].key != 0) i = (i + 1) & (slots - 1);
      at[k] = i;
      z[k] = slots_[i].height;
      missing[misses] = k;
      misses += slots_[i].key != key || key == 0;
    }
    for (int m = 0; m < misses; ++m) {
      const int k = missing[m];
      z[k] = height_at(surface, r[k], at[k]);
    }
  }

 private:
  static constexpr int log2_slots = 15;
  static constexpr std::uint32_t slots = 1u << log2_slots;
  static constexpr std::size_t most_kept = slots / 2;  // short probes: at most half the slots full

  // The radius's bits plus one: 0 marks a free slot (and the one radius it would stand for, a
  // NaN, is never kept).
  static std::uint32_t key_of(float r) {
    std::uint32_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    return bits + 1;
  }
  // Radii close together have slots close together: the points of a run have radii close to
  // each other and to those of the run before, so their slots share the processor's cache.
  static std::uint32_t first_slot(std::uint32_t key) { return (key >> 9) & (slots - 1); }

  // The height at a radius that was not kept when the run was looked up, its search begun at
  // slot i: kept since by a point before it in the same run, or computed now and kept.
  template <class Surface>
  float height_at(const Surface& surface, float r, std::uint32_t i) {
    const std::uint32_t key = key_of(r);
    while (slots_[i].key != key && slots_[i].key != 0) i = (i + 1) & (slots - 1);
    if (slots_[i].key == key && key != 0) return slots_[i].height;
    const float z = surface.height(r);
    // A full table keeps nothing more; neither is the one radius whose key marks a free slot.
    if (key != 0 && used_ < most_kept) {
      slots_[i] = {key, z};
      filled_[used_++] = static_cast<std::uint16_t>(i);
    }
    return z;
  }

  struct Slot {
    std::uint32_t key;
    float height;
  };
  std::array<Slot, slots> slots_{};
  std::array<std::uint16_t, most_kept> filled_{};
  std::size_t used_ = 0;
};

// The heights of the picture being drawn (a drawing at a time on each thread). Made at a thread's
// first drawing: the table is a quarter of a megabyte, which the threads that never draw (the
// signal watch, the sound) and the program's start-up do without.
inline HeightCache& picture_heights() {
  thread_local std::unique_ptr<HeightCache> heights;
  if (!heights) heights = std::make_unique<HeightCache>();
  return *heights;
}

// The surface with its heights computed once a picture.
template <class Surface>
struct OncePerRadius {
  const Surface& surface;
  HeightCache& cache;
  MESH_INLINE float operator()(float x, float y) const { return surface(x, y); }
};

// The heights of the points point(k), k < count, into z: surface(x, y) for each.
template <class Surface, class Points>
MESH_INLINE void heights(const Surface& surface, int count, const Points& point, float* z) {
  for (int k = 0; k < count; ++k) {
    const auto [x, y] = point(k);
    z[k] = surface(x, y);
  }
}
template <class Surface, class Points>
MESH_INLINE void heights(const OncePerRadius<Surface>& surface, int count, const Points& point, float* z) {
  surface.cache.heights(surface.surface, count, point, z);
}

}  // namespace mesh::plot
