/*
 * Runs the program offscreen and turns the outcome into values that tests can compare. Typed
 * answers pass through parameter entry, become a plot input and are drawn on a fresh screen.
 * Pixels are then checked by counting differences or by replaying writes against frames. A
 * scripted session is recorded by an observer while the program runs.
 */
#include "tests/core/support.h"

#include <array>
#include <charconv>
#include <string>

#include "tools/shot.h"

namespace mesh::testing_support {

SurfaceParameters accepted(const Variant& variant, int demo, float line, float dot, float angle) {
  // Each answer typed as the shortest text that reads back as the same float, then Enter.
  std::string script;
  const auto type = [&script](float answer) {
    std::array<char, 32> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), answer);
    // to_chars adds no terminating zero, so written.ptr marks the end: 2.5f appends just the three
    // characters 2.5.
    script.append(text.data(), written.ptr);
    script += "\\n";
  };
  const EntryProfile profile = entry_profile(variant, demo);
  // Answers are matched to prompts by order alone, so a density typed for a profile that doesn't
  // ask for it would be taken by the next prompt.
  if (profile.asks_line_density) type(line);
  type(dot);
  type(angle);
  Offscreen offscreen(variant.mode, parse_key_script(script));
  return ask_parameters(offscreen.console, profile, variant.arithmetic.prepare_angle);
}

plot::PlotInput input_for(const Variant& variant, int demo, float line, float dot, float angle) {
  return plot_input(variant, demo, accepted(variant, demo, line, dot, angle));
}

Screen picture(const Variant& variant, int demo, float line, float dot, float angle) {
  Screen screen(variant.mode);
  Canvas canvas(screen);
  plot::Stores stores;
  variant.arithmetic.draw(demo, input_for(variant, demo, line, dot, angle), stores, canvas);
  return screen;
}

std::size_t differing_pixels(const Screen& a, const Screen& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.pixels().size(); ++i) n += a.pixels()[i] != b.pixels()[i];
  return n;
}

::testing::AssertionResult frames_follow(const std::vector<std::vector<std::uint8_t>>& frames,
                                         const std::vector<SetPixel>& writes, const ScreenMode& mode) {
  std::vector<std::uint8_t> replay(static_cast<std::size_t>(mode.width) * static_cast<std::size_t>(mode.height), 0);
  // Carries over from frame to frame, so a later frame can only add writes to the replay, never
  // take them back.
  std::size_t next = 0;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    const std::vector<std::uint8_t>& frame = frames[f];
    if (frame.size() != replay.size()) return ::testing::AssertionFailure() << "frame " << f << " is not of the mode";
    std::size_t differ = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) differ += replay[i] != frame[i];
    // The writes up to this frame, each changing one pixel: the count of differing pixels
    // follows them one by one.
    while (differ > 0 && next < writes.size()) {
      const SetPixel& w = writes[next++];
      // Written as a negated range test so that NaN is skipped too. A column of -0.5 must be
      // caught here, since the cast below would truncate it to 0.
      if (!(w.column >= 0 && w.row >= 0 && w.column < static_cast<float>(mode.width) &&
            w.row < static_cast<float>(mode.height)))
        continue;
      const std::size_t at =
          static_cast<std::size_t>(w.row) * static_cast<std::size_t>(mode.width) + static_cast<std::size_t>(w.column);
      // Take the pixel's old state out of the count, then add its new one. A write that completes
      // a match turns 3 into 2; one that spoils a match turns 3 into 4.
      differ -= replay[at] != frame[at];
      replay[at] = w.colour;
      differ += replay[at] != frame[at];
    }
    if (differ > 0) return ::testing::AssertionFailure() << "frame " << f << " is no prefix of the plot's pixel writes";
  }
  return ::testing::AssertionSuccess();
}

namespace {

class Listener : public RunObserver {
 public:
  Listener(Offscreen& offscreen, Session& session)
      : backend_(offscreen.backend), console_(offscreen.console), session_(session) {}
  // The tone count at the start of the run, subtracted at the choice prompt: 3 here and 4 there
  // gives that shot 1 tone.
  void run_started(int) override { tones_before_ = backend_.tone_count(); }
  void parameters_entered(int demo, const SurfaceParameters& p) override {
    // Kept because choice_shown is handed only the demonstration's number.
    parameters_ = p;
    session_.entries.push_back({screen_text(console_.screen()), demo, p, 0});
  }
  void choice_shown(int demo) override {
    session_.choices.push_back(
        {screen_text(console_.screen()), demo, parameters_, backend_.tone_count() - tones_before_});
  }

 private:
  const OffscreenBackend& backend_;
  const Console& console_;
  Session& session_;
  std::size_t tones_before_ = 0;
  SurfaceParameters parameters_;
};

}  // namespace

Session run_session(const Variant& variant, std::string_view script, double start_seconds) {
  Session session;
  Offscreen offscreen(variant.mode, parse_key_script(script), start_seconds);
  offscreen.backend.keep_tones();
  Listener listener(offscreen, session);
  try {
    run_program(variant, offscreen.console, &listener);
  } catch (const ConsoleStop& stop) {
    session.status = stop.status;
    session.report = stop.report;
  }
  // Reached after a normal return and after a ConsoleStop alike; a normal return leaves status 0
  // and an empty report.
  session.tones = offscreen.backend.tones();
  session.ended = offscreen.backend.ended();
  return session;
}

}  // namespace mesh::testing_support
