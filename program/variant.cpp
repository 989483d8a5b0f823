#include "program/variant.h"

namespace mesh {

plot::PlotInput plot_input(const Variant& variant, int demo, const SurfaceParameters& p) {
  const plot::DisplayProfile& profile = variant.display[static_cast<std::size_t>(demo - 1)];
  const std::uint8_t foreground = static_cast<std::uint8_t>(variant.mode.colours - 1);
  const std::uint8_t lower =
      profile.lower_colour == plot::default_colour ? foreground : static_cast<std::uint8_t>(profile.lower_colour);
  return {p.line_density, p.dot_density, p.angle.sin_theta, p.angle.cos_theta,
          profile,        variant.last_index_rule, lower, foreground};
}

plot::VisitRecording record_picture(const Variant& variant, int demo, const SurfaceParameters& p, Screen& screen) {
  plot::VisitRecording recording;
  plot::VisitRecorder<Screen> recorder(screen, recording);
  plot::Stores stores;
  variant.arithmetic.record(demo, plot_input(variant, demo, p), stores, recorder);
  return recording;
}

}  // namespace mesh
