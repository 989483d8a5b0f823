// Fuzz target: a whole run of mesh200 on the offscreen console, driven by any key script, with
// keys typed ahead or arriving later, from any time of day (midnight included). A run ends when
// E is chosen, when the keys run out, with the overflow stop, or after a dozen runs of a
// demonstration (the bound that keeps every input short). Along the way:
//   - the demonstrations follow each other as R and N allow: the same one or the next, never
//     beyond 12;
//   - every accepted answer passes its validation;
//   - the prompts stand where they belong, and each choice prompt on row 25;
//   - each picture is followed by at least one tone, the tones of one signal 1.5 s apart except
//     where the clock passes midnight;
//   - E leaves a clear screen and ends the console; nothing else ends it.
#include <cmath>
#include <string>

#include "builds/mesh200.h"
#include "console/offscreen.h"
#include "program/run.h"
#include "tests/fuzz/check.h"

namespace mesh::fuzz {
namespace {

constexpr int run_limit = 12;
constexpr int bounded_status = 100;

std::string choice_text(int demo) {
  if (demo == 6) return "Press <R>epeat, <N>ext  or <E>xit";
  if (demo == 12) return "Press <R>epeat or <E>xit";
  return "Press <R>epeat, <N>ext or <E>xit";
}

bool asks_line_density(int demo) { return demo <= 7 || demo == 12; }
bool halves_dot_density(int demo) { return demo >= 7 && demo <= 11; }

class Watcher final : public RunObserver {
 public:
  explicit Watcher(OffscreenConsole& console) : console_(console) {}

  void run_started(int demo) override {
    if (runs_ == run_limit) throw ConsoleStop{bounded_status, "enough runs for one input"};
    const std::string at = "run " + std::to_string(runs_ + 1) + " of demonstration " + std::to_string(demo);
    if (runs_ == 0) {
      FUZZ_CHECK(demo == 1, at + ": the program does not start with demonstration 1");
    } else {
      FUZZ_CHECK(chose_, at + ": a new run began without a choice");
      FUZZ_CHECK(demo == demo_ || (demo == demo_ + 1 && demo_ < 12),
                 at + " follows demonstration " + std::to_string(demo_));
    }
    ++runs_;
    demo_ = demo;
    chose_ = false;
    entered_ = drawn_ = false;
  }

  void parameters_entered(int demo, const SurfaceParameters& p) override {
    const std::string at = "demonstration " + std::to_string(demo);
    FUZZ_CHECK(demo == demo_ && !entered_, at + ": parameters entered out of turn");
    entered_ = true;
    FUZZ_CHECK(p.line_density_asked == asks_line_density(demo), at + ": the line density is asked wrongly");
    if (p.line_density_asked) {
      FUZZ_CHECK(p.line_density != 0 && p.line_density <= 8, at + ": line density " + std::to_string(p.line_density));
    }
    const float typed_dot_density = halves_dot_density(demo) ? p.dot_density * 2 : p.dot_density;
    FUZZ_CHECK(typed_dot_density != 0 && typed_dot_density <= 64, at + ": dot density " + std::to_string(p.dot_density));
    FUZZ_CHECK(p.angle_degrees > 0 && p.angle_degrees <= 360, at + ": angle " + std::to_string(p.angle_degrees));
    FUZZ_CHECK(std::fabs(p.angle.sin_theta) <= 1 && std::fabs(p.angle.cos_theta) <= 1, at + ": sine or cosine");

    const Screen& s = console_.screen();
    FUZZ_CHECK(s.text_row(18).substr(29, 18) == "Angle in degrees? ", at + ": the angle prompt is not on row 18");
    if (!asks_line_density(demo)) {
      FUZZ_CHECK(s.text_row(10) == std::string(80, ' ') && s.text_row(11) == std::string(80, ' '),
                 at + ": text on rows 10 and 11 without a line density prompt");
    }
  }

  void picture_drawn(int demo) override {
    FUZZ_CHECK(demo == demo_ && entered_ && !drawn_, "a picture drawn out of turn");
    drawn_ = true;
    tones_before_ = console_.tones().size();
  }

  void choice_shown(int demo) override {
    const std::string at = "demonstration " + std::to_string(demo);
    FUZZ_CHECK(demo == demo_ && drawn_, at + ": a choice out of turn");
    const std::string prompt = choice_text(demo);
    FUZZ_CHECK(console_.screen().text_row(25).substr(0, prompt.size()) == prompt,
               at + ": row 25 shows \"" + console_.screen().text_row(25) + "\"");
    check_signal(at);
    chose_ = true;
  }

  // The tones since the picture was complete: at least one, each 1.5 s after the one before
  // (to the next clock tick), or just after midnight.
  void check_signal(const std::string& at) const {
    const auto& tones = console_.tones();
    FUZZ_CHECK(tones.size() > tones_before_, at + ": no tone after the picture");
    for (std::size_t i = tones_before_; i < tones.size(); ++i) {
      FUZZ_CHECK(tones[i].frequency == 1000 && tones[i].ticks == 2, at + ": a tone that is not 1000 Hz for 2 ticks");
      if (i == tones_before_) continue;
      const float gap = tones[i].clock - tones[i - 1].clock;
      if (tones[i].clock < tones[i - 1].clock) {
        FUZZ_CHECK(tones[i].clock < 1.5f, at + ": the clock went back, but not at midnight");
      } else {
        FUZZ_CHECK(gap >= 1.5f && gap <= 1.5f + 2 / 18.2f, at + ": tones " + std::to_string(gap) + " s apart");
      }
    }
  }

  bool drawn() const { return drawn_; }
  bool chose() const { return chose_; }

 private:
  OffscreenConsole& console_;
  int runs_ = 0;
  int demo_ = 0;
  bool chose_ = false, entered_ = false, drawn_ = false;
  std::size_t tones_before_ = 0;
};

}  // namespace
}  // namespace mesh::fuzz

// Input: the time of day (first byte: below 0x80 noon plus that many seconds, otherwise up to 32
// seconds before midnight), then the keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mesh;
  using namespace mesh::fuzz;
  if (size < 1) return 0;
  const double start = data[0] < 0x80 ? 43200.0 + data[0] : 86400.0 - (data[0] & 0x7F) * 0.25;
  std::vector<ScriptedKey> keys;
  for (TimedKey& k : keys_from_bytes(data + 1, size - 1)) keys.push_back({std::move(k.key), k.delay_seconds});

  OffscreenConsole console(builds::mesh200.mode, std::move(keys), start);
  Watcher watcher(console);
  try {
    run_program(builds::mesh200, console, &watcher);
  } catch (const ConsoleStop& stop) {
    FUZZ_CHECK(!console.ended(), "the console ended, but the program did not stop through E");
    FUZZ_CHECK(stop.status == OffscreenConsole::keys_ran_out || stop.status == bounded_status ||
                   (stop.status == 1 && stop.report == "Overflow"),
               "an unexpected stop: " + std::to_string(stop.status) + " " + stop.report);
    return 0;
  }
  FUZZ_CHECK(console.ended() && watcher.chose(), "the program returned without E at a choice");
  for (std::uint8_t v : console.screen().pixels()) FUZZ_CHECK(v == 0, "the screen is not clear after E");
  return 0;
}
