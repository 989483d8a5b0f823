#pragma once
// What makes one deliverable: its screen, its entry and display profiles, its rules and its
// arithmetic. Everything else is the shared program.
#include <array>
#include <string_view>

#include "arith/evaluation.h"
#include "console/canvas.h"
#include "console/screen.h"
#include "plot/demonstration.h"
#include "plot/visits.h"
#include "program/entry.h"

namespace mesh {

// The arithmetic of a variant: the preparation of the viewing angle and the drawing of the
// pictures, both in one evaluation type, so that the two cannot disagree.
struct Arithmetic {
  PrepareAngle prepare_angle;
  void (*draw)(int demo, const plot::PlotInput& input, plot::Stores& stores, Canvas& canvas);
  // The same drawing on a screen, the recorder told of every point the point plot visits.
  void (*record)(int demo, const plot::PlotInput& input, plot::Stores& stores, plot::VisitRecorder<Screen>& recorder);
};

template <class E>
inline constexpr Arithmetic arithmetic_in{&plot::prepare_angle<E>, &plot::draw_demonstration<E, Canvas>,
                                          &plot::draw_demonstration<E, plot::VisitRecorder<Screen>>};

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

// Draws demonstration `demo` with these parameters on `screen` (its pixels as they are: a cleared
// screen gives the program's picture), on stores of its own, and records the plot's visits.
// The program's pictures do not depend on what the stores held before.
plot::VisitRecording record_picture(const Variant& variant, int demo, const SurfaceParameters& p, Screen& screen);

}  // namespace mesh
