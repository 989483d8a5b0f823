#pragma once
// Parameter entry: the prompts before each picture, their defaults and validation.
#include <array>
#include <limits>

#include "console/console.h"
#include "plot/demonstration.h"
#include "program/demonstrations.h"

namespace mesh {

inline constexpr float no_limit = std::numeric_limits<float>::infinity();

struct EntryProfile {
  bool asks_line_density;
  float default_line_density;  // when asked
  float default_dot_density;
  float default_angle;         // degrees
  bool halves_dot_density;     // the plot works with half the accepted dot density
  float max_dot_density = 64;
  float max_angle = 360;       // no_limit: every positive angle is accepted
};

// The entry profiles of demonstrations 1 to 12, as the 640×200 program has them.
inline constexpr PerDemonstration<EntryProfile> standard_entry_profiles{{
    {true, 5, 32, 70, false},
    {true, 3, 32, 75, false},
    {true, 8, 32, 70, false},
    {true, 4, 32, 75, false},
    {true, 4, 32, 75, false},
    {true, 5, 32, 70, false},
    {true, 5, 32, 70, true},
    {false, 0, 16, 75, true},
    {false, 0, 16, 65, true},
    {false, 0, 32, 70, true},
    {false, 0, 16, 75, true},
    {true, 5, 32, 70, false},
}};

inline constexpr float max_line_density = 8;

// An answer of 0, or one above its limit, is replaced by the default; everything else, negative
// values and fractions included, is accepted unchanged.
float accept_line_density(const EntryProfile& p, float answer);
float accept_dot_density(const EntryProfile& p, float answer);
// An angle of 0 or less, or above the profile's limit, is replaced by the default.
float accept_angle(const EntryProfile& p, float answer);

// The surface parameter set that parameter entry leaves for the plot.
struct SurfaceParameters {
  bool line_density_asked = false;
  float line_density = 0;
  float dot_density = 0;    // halved where the profile says so
  float angle_degrees = 0;  // the accepted angle
  plot::ViewingAngle angle{};
};

using PrepareAngle = plot::ViewingAngle (*)(float degrees);

// Parameter entry up to the last answer: clears the screen, asks for the parameters with the
// prompts at their rows and columns, validates them and prepares the viewing angle. The screen
// still shows the prompts and answers when it returns; the caller clears it for the picture.
SurfaceParameters ask_parameters(Console& console, const EntryProfile& profile, PrepareAngle prepare);

}  // namespace mesh
