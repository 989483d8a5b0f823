#pragma once
// The demonstration sequence: twelve demonstrations run in order, each followed by a choice.
#include <array>
#include <string_view>

namespace mesh {

inline constexpr int demonstration_count = 12;

// One entry for each demonstration: entry 0 for demonstration 1.
template <class T>
using PerDemonstration = std::array<T, demonstration_count>;

// The prompts are the program's own, blanks included: demonstration 6 has always had two blanks
// before "or", and keeps them.
inline constexpr std::string_view choice_prompt(int demo) {
  if (demo == 6) return "Press <R>epeat, <N>ext  or <E>xit";
  if (demo == demonstration_count) return "Press <R>epeat or <E>xit";
  return "Press <R>epeat, <N>ext or <E>xit";
}

inline constexpr bool offers_next(int demo) { return demo < demonstration_count; }

// A demonstration's surface in a few words, as a choice among the twelve names it.
inline constexpr std::string_view demonstration_name(int demo) {
  switch (demo) {
    case 1: return "rings rippling down a cone";
    case 2: return "two cosine waves";
    case 3: return "a wave with its third harmonic";
    case 4: return "a wave dying away from the centre";
    case 5: return "the same wave on a square";
    case 6: return "three terms of a square wave's series";
    case 7: return "the rippled cone, swept";
    case 8: return "a bell";
    case 9: return "a well";
    case 10: return "a wave less its third harmonic";
    case 11: return "the rippled cone as a mesh";
    case 12: return "the rippled cone, swept again";
    default: return "";
  }
}

// The text row and column where the choice prompt stands after a picture.
inline constexpr int choice_prompt_row = 25;
inline constexpr int choice_prompt_column = 1;

// What a demonstration's picture shows, in words: its surface and how the plot lays out its dots
// (for a page that tells a screen reader what the picture is).
inline constexpr std::string_view picture_words(int demo) {
  switch (demo) {
    case 1: return "rings that ripple down a cone, in columns of dots over a disc";
    case 2: return "two cosine waves, in columns of dots over a disc";
    case 3: return "a wave with its third harmonic, in columns of dots over a disc";
    case 4: return "a wave dying away from the centre, in columns of dots over a disc";
    case 5: return "a wave dying away from the centre, in columns of dots over a square";
    case 6: return "three terms of a square wave's series, in oblique sweeps";
    case 7: return "rings that ripple down a cone, in oblique sweeps";
    case 8: return "a bell, as a diagonal mesh over a square";
    case 9: return "a well, as a diagonal mesh over a diamond";
    case 10: return "a wave with its third harmonic taken away, as a diagonal mesh over a disc";
    case 11: return "rings that ripple down a cone, as a diagonal mesh over a square";
    case 12: return "rings that ripple down a cone, in oblique sweeps at the full dot density";
    default: return "";
  }
}

}  // namespace mesh
