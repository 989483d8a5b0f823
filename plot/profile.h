#pragma once
// The screen constants of one demonstration in one variant, and what a plot is given to draw.
#include <cstdint>

namespace mesh::plot {

// The rule for the column offset h of a point, the horizontal distance of its pixel from the
// centre column 320.
enum class ColumnRule {
  upright,          // h = floor(scale·x + 0.5), for the disc grid and the diagonal mesh
  oblique_shifted,  // h = floor(scale·u + shift), u the sweep position, for the oblique sweep
  oblique_centred,  // h = floor(scale·(k/d − 5) + 0.5), with k/d not rounded before use
};

// How the oblique sweep finds the last index m of a sweep line cut by the left edge.
enum class LastIndexRule {
  product_first,   // m = floor((k·l·4)/d)
  position_first,  // m = floor((k/d)·4·l)
};

inline constexpr int default_colour = -1;  // the screen's highest colour
inline constexpr int yellow = 14;

// The column offset's rule with its constants.
struct ColumnOffset {
  ColumnRule rule;
  float scale;  // pixels per unit of x (upright) or of u (oblique)
  float shift;  // oblique_shifted only: the constant added to scale·u
};

constexpr ColumnOffset upright(float scale) { return {ColumnRule::upright, scale, 0}; }
constexpr ColumnOffset oblique(float scale, float shift) { return {ColumnRule::oblique_shifted, scale, shift}; }
constexpr ColumnOffset oblique_centred(float scale) { return {ColumnRule::oblique_centred, scale, 0}; }

struct DisplayProfile {
  ColumnOffset column;
  float vertical_scale;  // factor of the projected height
  float base_row;        // the screen row of projected height 0
  float horizon_start;   // the lower horizon starts here, the upper one at its negative
  int lower_colour;      // colour of the pixels set by the lower-horizon test
};

// The surface parameter set and the screen it lands on, as a plot receives them.
struct PlotInput {
  float line_density;
  float dot_density;  // as parameter entry leaves it (halved in some demonstrations)
  float sin_theta;
  float cos_theta;
  DisplayProfile profile;
  LastIndexRule last_index_rule;
  std::uint8_t lower_colour;  // resolved colour numbers
  std::uint8_t upper_colour;
};

// The largest line density a plot is given (parameter entry replaces a larger answer with the
// default, program/entry.h): the arrays of a column's points are sized by it. The dot density
// sizes none of them; it sets how many columns there are.
inline constexpr int largest_line_density = 8;
// The points of half a disc-grid column: depth steps 0 to n, n = floor(4·l) at most.
inline constexpr int half_column_points = 4 * largest_line_density + 1;
// The points of an oblique sweep line: steps 0 to m, m = floor(8·l) at most.
inline constexpr int sweep_line_points = 8 * largest_line_density + 1;

// Program-wide tables that the plots share. They hold zero at start and are never cleared.
struct Stores {
  float mirror[half_column_points] = {};  // the disc grid's heights of the near half of a grid column
  float point_y[sweep_line_points] = {};  // the point store: depths ...
  float point_z[sweep_line_points] = {};  // ... and heights of the points of one sweep column
};

}  // namespace mesh::plot
