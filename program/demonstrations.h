#pragma once
// The twelve demonstrations, run in order, each followed by a choice: what each one draws, the
// questions it asks, its choice and its words, in one table.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "plot/demonstration.h"
#include "program/entry.h"

namespace mesh {

inline constexpr int demonstration_count = 12;

// One entry for each demonstration: entry 0 for demonstration 1.
template <class T>
using PerDemonstration = std::array<T, demonstration_count>;

struct Demonstration {
  plot::Figure figure;  // the surface and the plotting procedure that draws it
  EntryProfile entry;   // its questions, as the 640×200 program asks them (a variant may change them)
  // The choice after the picture: the prompt, and whether N (next) is one of its keys; R and E
  // always are.
  std::string_view choice_prompt;
  bool offers_next;
  // What the picture shows, in words: its surface and how the plot lays out its dots (for a page
  // that tells a screen reader what the picture is).
  std::string_view words;
  // Its surface in a few words, as a choice among the twelve names it.
  std::string_view name;
};

// The text row and column where the choice prompt stands after a picture.
inline constexpr int choice_prompt_row = 25;
inline constexpr int choice_prompt_column = 1;

namespace demonstration_table {
using enum plot::SurfaceKind;
using plot::diagonal_mesh;
using plot::disc_grid;
using plot::Domain;
using plot::MeshDomain;
using plot::oblique_sweep;
// The prompts are the program's own, blanks included: demonstration 6 has always had two blanks
// before "or", and keeps them.
inline constexpr std::string_view next = "Press <R>epeat, <N>ext or <E>xit";
inline constexpr std::string_view next_6 = "Press <R>epeat, <N>ext  or <E>xit";
inline constexpr std::string_view last = "Press <R>epeat or <E>xit";

// clang-format off
inline constexpr PerDemonstration<Demonstration> table{{
    //  figure                                          entry: asks l, l, D, angle, halves D
    {disc_grid(rippled_cone),                           {true, 5, 32, 70, false},  next,   true,
     "rings that ripple down a cone, in columns of dots over a disc", "rings rippling down a cone"},
    {disc_grid(twin_wave),                              {true, 3, 32, 75, false},  next,   true,
     "two cosine waves, in columns of dots over a disc", "two cosine waves"},
    {disc_grid(harmonic),                               {true, 8, 32, 70, false},  next,   true,
     "a wave with its third harmonic, in columns of dots over a disc", "a wave with its third harmonic"},
    {disc_grid(damped_wave),                            {true, 4, 32, 75, false},  next,   true,
     "a wave dying away from the centre, in columns of dots over a disc", "a wave dying away from the centre"},
    {disc_grid(damped_wave, Domain::square),            {true, 4, 32, 75, false},  next,   true,
     "a wave dying away from the centre, in columns of dots over a square", "the same wave on a square"},
    {oblique_sweep(square_wave_rings),                  {true, 5, 32, 70, false},  next_6, true,
     "three terms of a square wave's series, in oblique sweeps", "three terms of a square wave's series"},
    {oblique_sweep(rippled_cone),                       {true, 5, 32, 70, true},   next,   true,
     "rings that ripple down a cone, in oblique sweeps", "the rippled cone, swept"},
    {diagonal_mesh(bell, MeshDomain::square),           {false, 0, 16, 75, true},  next,   true,
     "a bell, as a diagonal mesh over a square", "a bell"},
    {diagonal_mesh(well, MeshDomain::diamond),          {false, 0, 16, 65, true},  next,   true,
     "a well, as a diagonal mesh over a diamond", "a well"},
    {diagonal_mesh(crater, MeshDomain::disc),           {false, 0, 32, 70, true},  next,   true,
     "a wave with its third harmonic taken away, as a diagonal mesh over a disc", "a wave less its third harmonic"},
    {diagonal_mesh(rippled_cone, MeshDomain::square),   {false, 0, 16, 75, true},  next,   true,
     "rings that ripple down a cone, as a diagonal mesh over a square", "the rippled cone as a mesh"},
    {oblique_sweep(rippled_cone),                       {true, 5, 32, 70, false},  last,   false,
     "rings that ripple down a cone, in oblique sweeps at the full dot density", "the rippled cone, swept again"},
}};
// clang-format on
}  // namespace demonstration_table

inline constexpr const PerDemonstration<Demonstration>& demonstrations = demonstration_table::table;

// Demonstration `demo`, 1 to 12.
constexpr const Demonstration& demonstration(int demo) {
  if (demo < 1 || demo > demonstration_count) throw std::out_of_range("no demonstration " + std::to_string(demo));
  return demonstrations[static_cast<std::size_t>(demo - 1)];
}

// Calls f(surface, plot) with the surface and the plotting procedure of demonstration `demo`
// (1 to 12), compiled for that demonstration's own; any other number calls nothing.
template <class E, class F>
void with_demonstration(int demo, F&& f) {
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    ((demo == static_cast<int>(i) + 1 ? plot::with_figure<E, demonstrations[i].figure>(f) : void()), ...);
  }
  (std::make_index_sequence<demonstration_count>());
}

// How a drawing finds its heights: each once for its stored radius, as the programs do, or at
// every point anew (for the tests and the benchmarks, which set the two side by side).
enum class Heights { once_per_radius, at_every_point };

// Draws demonstration `demo` on the sink, which takes set_pixel(column, row, colour).
template <class E, class Sink, Heights H = Heights::once_per_radius>
void draw_demonstration(int demo, const plot::PlotInput& in, plot::Stores& stores, Sink& sink) {
  with_demonstration<E>(demo, [&](const auto& surface, const auto& plot) {
    if constexpr (H == Heights::once_per_radius) {
      plot::HeightCache& heights = plot::picture_heights();
      heights.clear();
      using Surface = std::remove_cvref_t<decltype(surface)>;
      plot.template draw<E>(plot::OncePerRadius<Surface>{surface, heights}, in, stores, sink);
    } else {
      plot.template draw<E>(surface, in, stores, sink);
    }
  });
}

}  // namespace mesh
