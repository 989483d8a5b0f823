/*
 * Turns a variant and a demonstration number into a picture on a screen. Typed answers go through
 * the table's profile, as the variant changes it, and become parameters; these join the variant's
 * display profile and colours as the plot's input. Both public drawing functions end in
 * draw_parameters, one with the caller's stores and one with its own.
 */
#include "program/variant.h"

namespace mesh {

EntryProfile entry_profile(const Variant& variant, int demo) {
  return changed(demonstration(demo).entry, variant.entry, demo);
}

plot::PlotInput plot_input(const Variant& variant, int demo, const SurfaceParameters& p) {
  // Needs demo from 1 to 12, as entry 0 belongs to demonstration 1.
  const plot::DisplayProfile& profile = variant.display[static_cast<std::size_t>(demo - 1)];
  // Colour numbers start at 0, so the foreground is the highest: 1 of two colours, 15 of sixteen.
  const std::uint8_t foreground = static_cast<std::uint8_t>(variant.mode.colours - 1);
  const std::uint8_t lower =
      profile.lower_colour == plot::default_colour ? foreground : static_cast<std::uint8_t>(profile.lower_colour);
  return {p.line_density,          p.dot_density, p.angle.sin_theta, p.angle.cos_theta, profile,
          variant.last_index_rule, lower,         foreground};
}

namespace {

void draw_parameters(const Variant& variant, int demo, const SurfaceParameters& p, plot::Stores& stores, Screen& screen,
                     plot::VisitRecording* recording) {
  const plot::PlotInput input = plot_input(variant, demo, p);
  // The pointer alone chooses between the two drawings; both get the same input and stores.
  if (recording != nullptr) {
    plot::VisitRecorder<Screen> recorder(screen, *recording);
    variant.arithmetic.record(demo, input, stores, recorder);
  } else {
    Canvas canvas(screen);
    variant.arithmetic.draw(demo, input, stores, canvas);
  }
}

}  // namespace

SurfaceParameters draw_with_answers(const Variant& variant, int demo, const TypedAnswers& typed, plot::Stores& stores,
                                    Screen& screen, plot::VisitRecording* recording) {
  const SurfaceParameters p = accept_answers(entry_profile(variant, demo), typed, variant.arithmetic.prepare_angle);
  draw_parameters(variant, demo, p, stores, screen, recording);
  return p;
}

plot::VisitRecording record_picture(const Variant& variant, int demo, const SurfaceParameters& p, Screen& screen) {
  plot::VisitRecording recording;
  plot::Stores stores;
  draw_parameters(variant, demo, p, stores, screen, &recording);
  return recording;
}

}  // namespace mesh
