// Fuzz target: a whole run of mesh200 on the offscreen console, driven by any key script, with
// keys typed ahead or arriving later, from any time of day (midnight included). A run ends when
// E is chosen, when the keys run out, with the overflow stop, or after a dozen runs of a
// demonstration (the bound that keeps every input short). Along the way:
//   - the demonstrations follow each other as R and N allow: the same one or the next, never
//     beyond 12;
//   - each value the picture gets is the number of the line typed at its prompt, or the
//     demonstration's default where that number is 0 or out of range (the dot density halved
//     in demonstrations 7 to 11);
//   - the prompts stand where they belong, and each choice prompt on row 25;
//   - each picture is followed by at least one tone, the tones of one signal 1.5 s apart except
//     where the clock passes midnight;
//   - E leaves a clear screen and ends the console; nothing else ends it.
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "console/number.h"
#include "console/offscreen/offscreen.h"
#include "program/run.h"
#include "tests/fuzz/check.h"
#include "variants/mesh200.h"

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

// The defaults of demonstrations 1 to 12 (line density, dot density, angle in degrees).
constexpr float default_line[12] = {5, 3, 8, 4, 4, 5, 5, 0, 0, 0, 0, 5};
constexpr float default_dot[12] = {32, 32, 32, 32, 32, 32, 32, 16, 16, 32, 16, 32};
constexpr float default_angle[12] = {70, 75, 70, 75, 75, 70, 70, 75, 65, 70, 75, 70};

// The offscreen backend, following what is typed into each answer: a key counts as typed into
// the line of the prompt the console last asked while the console shows its text cursor.
class TypingBackend final : public OffscreenBackend {
 public:
  using OffscreenBackend::OffscreenBackend;

  void show(const Screen& screen, Cursor cursor) override {
    reading_ = cursor.visible;
    OffscreenBackend::show(screen, cursor);
  }
  std::optional<Key> next_key(std::optional<float> timeout) override {
    std::optional<Key> key = OffscreenBackend::next_key(timeout);
    if (key && reading_) {
      if (*key == keys::enter) {
        answers[console->last_prompt()] = typed.text;
        typed = {};
      } else {
        typed.follow(*key, 255);
      }
    }
    return key;
  }

  const Console* console = nullptr;            // the console on this backend, for its prompts
  std::map<std::string, std::string> answers;  // by prompt, for the run of a demonstration
  TypedLine typed;

 private:
  bool reading_ = false;
};

bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

class Watcher final : public RunObserver {
 public:
  Watcher(TypingBackend& backend, const Console& console) : backend_(backend), console_(console) {}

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
    backend_.answers.clear();
    chose_ = false;
    entered_ = drawn_ = false;
  }

  void parameters_entered(int demo, const SurfaceParameters& p) override {
    const std::string at = "demonstration " + std::to_string(demo);
    FUZZ_CHECK(demo == demo_ && !entered_, at + ": parameters entered out of turn");
    entered_ = true;
    FUZZ_CHECK(p.line_density_asked == asks_line_density(demo), at + ": the line density is asked wrongly");
    const std::size_t d = static_cast<std::size_t>(demo - 1);
    const auto typed = [&](const std::string& prompt) {
      const auto answer = backend_.answers.find(prompt);
      FUZZ_CHECK(answer != backend_.answers.end(), at + ": no answer typed at \"" + prompt + "\"");
      const ParsedNumber n = parse_number(answer->second);
      FUZZ_CHECK(!n.overflow, at + ": the answer \"" + answer->second + "\" is beyond range but did not stop");
      return n.value;
    };
    if (p.line_density_asked) {
      const float v = typed("Line density (MAX=8)");
      const float want = v == 0 || v > 8 ? default_line[d] : v;
      FUZZ_CHECK(same(p.line_density, want),
                 at + ": line density " + std::to_string(p.line_density) + " for " + std::to_string(v) + " typed");
    }
    const float dot = typed("Dot density");
    const float accepted_dot = dot == 0 || dot > 64 ? default_dot[d] : dot;
    const float want_dot = halves_dot_density(demo) ? accepted_dot * 0.5f : accepted_dot;
    FUZZ_CHECK(same(p.dot_density, want_dot),
               at + ": dot density " + std::to_string(p.dot_density) + " for " + std::to_string(dot) + " typed");
    const float angle = typed("Angle in degrees");
    const float want_angle = angle <= 0 || angle > 360 ? default_angle[d] : angle;
    FUZZ_CHECK(same(p.angle_degrees, want_angle),
               at + ": angle " + std::to_string(p.angle_degrees) + " for " + std::to_string(angle) + " typed");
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
    tones_before_ = backend_.tones().size();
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
    const auto& tones = backend_.tones();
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
  TypingBackend& backend_;
  const Console& console_;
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
  TypingBackend backend(keys_from_bytes(data + 1, size - 1), start);
  backend.keep_tones();
  Console console(variants::mesh200.mode, backend);
  backend.console = &console;
  Watcher watcher(backend, console);
  try {
    run_program(variants::mesh200, console, &watcher);
  } catch (const ConsoleStop& stop) {
    FUZZ_CHECK(!backend.ended(), "the console ended, but the program did not stop through E");
    FUZZ_CHECK(stop.status == exit_status::keys_ran_out || stop.status == bounded_status ||
                   (stop.status == exit_status::error_stop && stop.report == "Overflow"),
               "an unexpected stop: " + std::to_string(stop.status) + " " + stop.report);
    return 0;
  }
  FUZZ_CHECK(backend.ended() && watcher.chose(), "the program returned without E at a choice");
  for (std::uint8_t v : console.screen().pixels()) FUZZ_CHECK(v == 0, "the screen is not clear after E");
  return 0;
}
