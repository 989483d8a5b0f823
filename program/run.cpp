#include "program/run.h"

#include "program/demonstrations.h"

namespace mesh {

plot::PlotInput plot_input(const Build& build, int demo, const SurfaceParameters& p) {
  const plot::DisplayProfile& profile = build.display[static_cast<std::size_t>(demo - 1)];
  const std::uint8_t foreground = static_cast<std::uint8_t>(build.mode.colours - 1);
  const std::uint8_t lower =
      profile.lower_colour == plot::default_colour ? foreground : static_cast<std::uint8_t>(profile.lower_colour);
  return {p.line_density, p.dot_density, p.angle.sin_theta, p.angle.cos_theta,
          profile,        build.last_index_rule, lower, foreground};
}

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
    for (float now = console.clock(); now < until && now >= start; now = console.clock())
      console.pause(until - now);
    if (console.poll_key()) return;
  }
}

Choice choose(Console& console, int demo) {
  for (;;) {
    const Key key = console.wait_key();
    if (key == "R" || key == "r") return Choice::repeat;
    if ((key == "N" || key == "n") && offers_next(demo)) return Choice::next;
    if (key == "E" || key == "e") return Choice::exit;
  }
}

void run_program(const Build& build, Console& console, RunObserver* observer) {
  RunObserver silent;
  RunObserver& told = observer ? *observer : silent;
  plot::Stores stores;  // program-wide: zero at start, never cleared

  console.set_graphics_mode();
  int demo = 1;
  for (;;) {
    told.run_started(demo);
    const SurfaceParameters p =
        ask_parameters(console, build.entry[static_cast<std::size_t>(demo - 1)], build.prepare_angle);
    told.parameters_entered(demo, p);
    console.clear();

    build.draw(demo, plot_input(build, demo, p), stores, console.screen());
    console.show();
    told.picture_drawn(demo);

    end_of_picture_signal(console);
    console.locate(25, 1);
    console.print(choice_prompt(demo));
    told.choice_shown(demo);

    const Choice choice = choose(console, demo);
    if (choice == Choice::exit) break;
    if (choice == Choice::next) ++demo;
  }
  console.clear();
  console.end();
}

}  // namespace mesh
