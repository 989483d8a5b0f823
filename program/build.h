#pragma once
// What makes one deliverable: its screen, its entry and display profiles, its rules and its
// evaluation type. Everything else is the shared program.
#include <array>
#include <string_view>

#include "console/screen.h"
#include "plot/picture.h"
#include "program/entry.h"

namespace mesh {

struct Build {
  std::string_view name;
  ScreenMode mode;
  std::array<EntryProfile, 12> entry;             // demonstrations 1 to 12
  std::array<plot::DisplayProfile, 12> display;   // demonstrations 1 to 12
  plot::LastIndexRule last_index_rule;
  // The arithmetic of the build: the viewing angle and the plots, for its evaluation type.
  PrepareAngle prepare_angle;
  void (*draw)(int demo, const plot::PlotInput& input, plot::Stores& stores, Screen& screen);
};

// The plotting functions of one evaluation type, ready to put into a Build.
template <class E>
inline constexpr PrepareAngle angle_in = &plot::prepare_angle<E>;
template <class E>
inline constexpr auto draw_in = &plot::draw_picture<E, Screen>;

// The plot's input for demonstration `demo` of this build with these answers.
plot::PlotInput plot_input(const Build& build, int demo, const SurfaceParameters& p);

}  // namespace mesh
