#include "program/run.h"

#include "program/demonstrations.h"

namespace mesh {

void end_of_picture_signal(Console& console) {
  constexpr float frequency = 1000;
  constexpr float duration_ticks = 2;
  constexpr float period_seconds = 1.5f;
  for (;;) {
    console.tone(frequency, duration_ticks);
    const float start = console.clock();
    const float until = start + period_seconds;
    // The wait ends at the first reading of at least start + 1.5, or when the clock has passed
    // midnight and reads less than it did at the start.
    for (float now = console.clock(); now < until && now >= start; now = console.clock()) console.pause(until - now);
    if (console.poll_key()) return;
  }
}

Choice choose(Console& console, int demo) {
  for (;;) {
    const Key key = console.wait_key();
    if (key.is('R') || key.is('r')) return Choice::repeat;
    if ((key.is('N') || key.is('n')) && demonstration(demo).offers_next) return Choice::next;
    if (key.is('E') || key.is('e')) return Choice::exit;
  }
}

void run_program(const Variant& variant, Console& console, RunObserver* observer, const DrawingPace& pace) {
  RunObserver silent;
  RunObserver& told = observer ? *observer : silent;
  plot::Stores stores;  // program-wide: zero at start, never cleared

  int demo = 1;  // the console starts on the blank screen of the variant's graphics mode
  for (;;) {
    told.run_started(demo);
    const SurfaceParameters p = ask_parameters(console, entry_profile(variant, demo), variant.arithmetic.prepare_angle);
    told.parameters_entered(demo, p);
    console.clear();

    draw_picture(variant, console, demo, plot_input(variant, demo, p), stores, pace);
    told.picture_drawn(demo);

    end_of_picture_signal(console);
    console.locate(choice_prompt_row, choice_prompt_column);
    console.print(demonstration(demo).choice_prompt);
    told.choice_shown(demo);

    const Choice choice = choose(console, demo);
    if (choice == Choice::exit) break;
    if (choice == Choice::next) ++demo;
  }
  console.clear();
  console.end();
}

}  // namespace mesh
