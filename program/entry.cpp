/*
 * Reads the typed answers from the console, then turns them into the values the plot draws with.
 * The two halves meet only in TypedAnswers, so the rules can also run on answers that no console
 * supplied. The profile steers both: a line density it does not ask for is neither read nor put
 * through the rules, and stays 0.
 */
#include "program/entry.h"

namespace mesh {

static_assert(max_line_density == 8, "the line density's question says MAX=8");

// With the limit at 8, an answer of 8 stands, while 8.5 gives the default.
float accept_line_density(const EntryProfile& p, float answer) {
  return answer == 0 || answer > max_line_density ? p.default_line_density : answer;
}

float accept_dot_density(const EntryProfile& p, float answer) {
  return answer == 0 || answer > p.max_dot_density ? p.default_dot_density : answer;
}

float accept_angle(const EntryProfile& p, float answer) {
  return answer <= 0 || answer > p.max_angle ? p.default_angle : answer;
}

SurfaceParameters accept_answers(const EntryProfile& profile, const TypedAnswers& typed, PrepareAngle prepare) {
  SurfaceParameters p;
  if (profile.asks_line_density) {
    p.line_density_asked = true;
    p.line_density = accept_line_density(profile, typed.line_density);
  }
  p.accepted_dot_density = accept_dot_density(profile, typed.dot_density);
  // Halving follows the limit and the default: with a limit of 64 and a default of 16, typing 64
  // gives 32 and typing 65 gives 8.
  p.dot_density = profile.halves_dot_density ? p.accepted_dot_density * 0.5f : p.accepted_dot_density;
  p.angle_degrees = accept_angle(profile, typed.angle);
  p.angle = prepare(p.angle_degrees);
  return p;
}

TypedAnswers read_answers(Console& console, const EntryProfile& profile) {
  TypedAnswers typed;
  console.clear();
  if (profile.asks_line_density) {
    console.locate(10, 30);
    typed.line_density = console.read_number("Line density (MAX=8)");
  }
  console.locate(12, 33);
  typed.dot_density = console.read_number("Dot density");

  // The program's own words, as it has always shown them: "Seclect" and "overheard" are meant,
  // not slips to put right.
  console.locate(14, 30);
  console.print_line("Seclect Viewing Angle");
  console.tab(30);
  console.print_line("   0 degrees is from overheard");
  console.tab(30);
  console.print_line("  90 degrees is from the side");
  console.locate(18, 30);
  typed.angle = console.read_number("Angle in degrees");
  return typed;
}

}  // namespace mesh
