#pragma once
// What makes one deliverable: its screen, its entry and display profiles, its rules and its
// arithmetic. Everything else is the shared program.
#include <array>
#include <string_view>

#include "arith/evaluation.h"
#include "console/canvas.h"
#include "console/screen.h"
#include "plot/demonstration.h"
#include "program/entry.h"

namespace mesh {

// The arithmetic of a variant: the preparation of the viewing angle and the drawing of the
// pictures, both in one evaluation type, so that the two cannot disagree.
struct Arithmetic {
  PrepareAngle prepare_angle;
  void (*draw)(int demo, const plot::PlotInput& input, plot::Stores& stores, Canvas& canvas);
};

template <class E>
inline constexpr Arithmetic arithmetic_in{&plot::prepare_angle<E>, &plot::draw_demonstration<E, Canvas>};

struct Variant {
  std::string_view name;
  ScreenMode mode;
  PerDemonstration<EntryProfile> entry;
  PerDemonstration<plot::DisplayProfile> display;
  plot::LastIndexRule last_index_rule;
  Arithmetic arithmetic;
};

// The plot's input for demonstration `demo` of this variant with these answers.
plot::PlotInput plot_input(const Variant& variant, int demo, const SurfaceParameters& p);

}  // namespace mesh
