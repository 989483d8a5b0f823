#include "tests/core/support.h"

#include "tools/shot.h"

namespace mesh::testing_support {

SurfaceParameters accepted(const Build& build, int demo, float line, float dot, float angle) {
  const EntryProfile& profile = build.entry[static_cast<std::size_t>(demo - 1)];
  SurfaceParameters p;
  p.line_density_asked = profile.asks_line_density;
  p.line_density = profile.asks_line_density ? accept_line_density(profile, line) : 0.0f;
  p.dot_density = accept_dot_density(profile, dot);
  if (profile.halves_dot_density) p.dot_density *= 0.5f;
  p.angle_degrees = accept_angle(profile, angle);
  p.angle = build.prepare_angle(p.angle_degrees);
  return p;
}

plot::PlotInput input_for(const Build& build, int demo, float line, float dot, float angle) {
  return plot_input(build, demo, accepted(build, demo, line, dot, angle));
}

Screen picture(const Build& build, int demo, float line, float dot, float angle) {
  Screen screen(build.mode);
  plot::Stores stores;
  build.draw(demo, input_for(build, demo, line, dot, angle), stores, screen);
  return screen;
}

std::size_t differing_pixels(const Screen& a, const Screen& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.pixels().size(); ++i) n += a.pixels()[i] != b.pixels()[i];
  return n;
}

namespace {

class Listener : public RunObserver {
 public:
  Listener(OffscreenConsole& console, Session& session) : console_(console), session_(session) {}
  void run_started(int) override { tones_before_ = console_.tones().size(); }
  void parameters_entered(int demo, const SurfaceParameters& p) override {
    parameters_ = p;
    session_.entries.push_back({screen_text(console_.screen()), demo, p, 0});
  }
  void choice_shown(int demo) override {
    session_.choices.push_back(
        {screen_text(console_.screen()), demo, parameters_, console_.tones().size() - tones_before_});
  }

 private:
  OffscreenConsole& console_;
  Session& session_;
  std::size_t tones_before_ = 0;
  SurfaceParameters parameters_;
};

}  // namespace

Session run_session(const Build& build, std::string_view script, double start_seconds) {
  Session session;
  OffscreenConsole console(build.mode, parse_key_script(script), start_seconds);
  Listener listener(console, session);
  try {
    run_program(build, console, &listener);
  } catch (const ConsoleStop& stop) {
    session.status = stop.status;
    session.report = stop.report;
  }
  session.tones = console.tones();
  session.ended = console.ended();
  return session;
}

}  // namespace mesh::testing_support
