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

}  // namespace mesh
