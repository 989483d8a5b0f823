#pragma once
// What makes one program: its screen, how its questions and its pictures differ from demonstration
// to demonstration, its arithmetic, and what it asks of the display. Everything else is the shared
// program. Each program's variant is one file of variants/.
#include <string_view>

#include "arith/evaluation.h"
#include "console/canvas.h"
#include "console/screen.h"
#include "plot/demonstration.h"
#include "plot/visits.h"
#include "program/demonstrations.h"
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

template <class E, Heights H = Heights::once_per_radius>
inline constexpr Arithmetic arithmetic_in{&plot::prepare_angle<E>, &draw_demonstration<E, Canvas, H>,
                                          &draw_demonstration<E, plot::VisitRecorder<Screen>, H>};

struct Variant {
  std::string_view name;
  ScreenMode mode;
  EntryChanges entry;                              // its questions against the demonstration table's
  PerDemonstration<plot::DisplayProfile> display;  // where each picture lands, and its colours
  plot::LastIndexRule last_index_rule;
  Arithmetic arithmetic;
  bool needs_whole_mode = false;  // it stops at start unless the display itself can show the mode
  int icon_demonstration = 1;     // its icon is this demonstration's picture at the defaults
};

// The questions of demonstration `demo` (1 to 12) in this variant.
EntryProfile entry_profile(const Variant& variant, int demo);

// The plot's input for demonstration `demo` of this variant with these parameters.
plot::PlotInput plot_input(const Variant& variant, int demo, const SurfaceParameters& p);

// Demonstration `demo` of this variant after these typed answers, drawn on the screen as the
// program draws it: the same rules of parameter entry, then the same plot, with the program-wide
// stores (fresh ones for a picture on its own). The screen is not cleared first. With a recording,
// the plot's visits are recorded in it as well (plot/visits.h). Returns the parameters the answers
// were taken as.
SurfaceParameters draw_with_answers(const Variant& variant, int demo, const TypedAnswers& typed, plot::Stores& stores,
                                    Screen& screen, plot::VisitRecording* recording = nullptr);

// Demonstration `demo` of this variant with these parameters drawn on the screen, on stores of its
// own (the program's pictures do not depend on what the stores held before), with the plot's
// visits recorded.
plot::VisitRecording record_picture(const Variant& variant, int demo, const SurfaceParameters& p, Screen& screen);

}  // namespace mesh
