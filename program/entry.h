#pragma once
// Parameter entry: the three questions before each picture, and the rules that turn the typed
// answers into the values the plot works with (defaults, limits, the halved dot density).
#include <limits>

#include "console/console.h"
#include "plot/demonstration.h"

namespace mesh {

inline constexpr float no_limit = std::numeric_limits<float>::infinity();
inline constexpr float max_line_density = plot::largest_line_density;  // the plots' arrays are sized by it
inline constexpr float max_dot_density = 64;                           // the largest any demonstration accepts

// A demonstration's questions: which it asks, their defaults and their limits.
struct EntryProfile {
  bool asks_line_density;
  float default_line_density;  // when asked
  float default_dot_density;
  float default_angle;      // degrees
  bool halves_dot_density;  // the plot works with half the accepted dot density
  float max_dot_density = mesh::max_dot_density;
  float max_angle = 360;  // no_limit: every positive angle is accepted
};

// How a variant's questions differ from those of the demonstration table.
struct EntryChanges {
  int any_angle_from = 0;      // from this demonstration on, every positive angle is accepted (0: none)
  int own_dot_limit_demo = 0;  // the demonstration whose dot density has a limit of its own (0: none)
  float own_dot_limit = max_dot_density;
};

// The profile of demonstration `demo` with the changes.
constexpr EntryProfile changed(EntryProfile profile, const EntryChanges& changes, int demo) {
  if (changes.any_angle_from != 0 && demo >= changes.any_angle_from) profile.max_angle = no_limit;
  if (demo == changes.own_dot_limit_demo) profile.max_dot_density = changes.own_dot_limit;
  return profile;
}

// An answer of 0, or one above its limit, is replaced by the default; everything else, negative
// values and fractions included, is accepted unchanged.
float accept_line_density(const EntryProfile& p, float answer);
float accept_dot_density(const EntryProfile& p, float answer);
// An angle of 0 or less, or above the profile's limit, is replaced by the default.
float accept_angle(const EntryProfile& p, float answer);

// The answers as typed, each the number its line starts with, before the rules above; the line
// density of a demonstration that does not ask for one is not read.
struct TypedAnswers {
  float line_density = 0;
  float dot_density = 0;
  float angle = 0;  // degrees
};

// The surface parameter set that parameter entry leaves for the plot.
struct SurfaceParameters {
  bool line_density_asked = false;
  float line_density = 0;
  float accepted_dot_density = 0;  // as accepted, before any halving
  float dot_density = 0;           // halved where the profile says so
  float angle_degrees = 0;         // the accepted angle
  plot::ViewingAngle angle{};
};

using PrepareAngle = plot::ViewingAngle (*)(float degrees);

// The rules of parameter entry: each answer accepted or replaced by its default, the dot density
// halved where the profile says so, and the viewing angle prepared.
SurfaceParameters accept_answers(const EntryProfile& profile, const TypedAnswers& typed, PrepareAngle prepare);

// Clears the screen and asks the questions with the prompts at their rows and columns. The
// screen still shows the prompts and answers when it returns.
TypedAnswers read_answers(Console& console, const EntryProfile& profile);

// Parameter entry up to the last answer: the questions, then the rules. The caller clears the
// screen for the picture.
inline SurfaceParameters ask_parameters(Console& console, const EntryProfile& profile, PrepareAngle prepare) {
  return accept_answers(profile, read_answers(console, profile), prepare);
}

}  // namespace mesh
