// The start of a program in the web page: the page calls mesh_run (asynchronously: the program
// waits in the browser's event loop) and gets its exit status when it is over. The variant is
// chosen when this file is compiled: MESH_VARIANT names it, MESH_VARIANT_HEADER is its header.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_script.h"
#include "console/palette.h"
#include "console/replay.h"
#include "console/web/web.h"
#include "program/demonstrations.h"
#include "program/run.h"
#include MESH_VARIANT_HEADER

// The page's drawing time, Module.meshDrawTime: each picture spread over so many seconds (0 to
// 3600; 0 draws at once). The page only sets it (it cannot call the program while the program
// waits); the program reads it just before each picture. The page's "finish now",
// Module.meshFinishNow, is asked at each frame of a slow drawing. The page is told each step of
// the program (its console's `program`), so that it can offer the keys of that step and say what
// the picture is. All three are the start's side in the page, start.js.
extern "C" {
double js_draw_time();
int js_finish_now();
void js_program_step(const char* step, int demo, int offers_next, const char* words, double line_density,
                     double dot_density, double angle);
}

// The page's side of the run, in start.js: the keys to replay, the keys taken and the screen
// (see there).
extern "C" {
int js_replay_length();
void js_replay_copy(char* out, int size);
void js_keys_begin(int longest);
void js_key_taken(const char* key, int replaying);
void js_replaying(int replaying);
void js_keys_refused(const char* problem);
void js_screen(const void* pixels, int width, int height, const void* palette, int colours);
}

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

class PageSettings final : public mesh::RunObserver {
 public:
  explicit PageSettings(const mesh::ReplayBackend& replay) : replay_(replay) {
    pace.finish_now = [] { return js_finish_now() != 0; };
  }

  void run_started(int demo) override {
    line_density_ = dot_density_ = angle_ = none;
    tell("questions", demo);
  }
  void parameters_entered(int demo, const mesh::SurfaceParameters& p) override {
    // A replayed picture is drawn at once; from the last replayed key on, at the page's pace.
    const double seconds = replay_.replaying() ? 0.0 : js_draw_time();
    pace.seconds = seconds >= 0 && seconds <= mesh::longest_draw_time ? static_cast<float>(seconds) : 0.0f;
    // The values as accepted, before the plot halves a dot density.
    line_density_ = p.line_density_asked ? static_cast<double>(p.line_density) : none;
    dot_density_ = static_cast<double>(p.accepted_dot_density);
    angle_ = static_cast<double>(p.angle_degrees);
    tell("drawing", demo);
  }
  void picture_drawn(int demo) override { tell("signal", demo); }
  void choice_shown(int demo) override { tell("choice", demo); }

  // A frame a refresh of the display: the canvas is painted whenever the program waits, and a
  // slow drawing waits each frame.
  mesh::DrawingPace pace;

 private:
  void tell(const char* step, int demo) {
    const mesh::Demonstration& d = mesh::demonstration(demo);
    const std::string words(d.words);
    js_program_step(step, demo, d.offers_next ? 1 : 0, words.c_str(), line_density_, dot_density_, angle_);
  }

  const mesh::ReplayBackend& replay_;
  // The values of the picture being drawn or shown (none at the questions before the first).
  double line_density_ = none, dot_density_ = none, angle_ = none;
};

// The keys to replay; nothing, with the reason told to the page, when they are refused.
std::optional<std::vector<mesh::Key>> keys_to_replay() {
  std::string script(static_cast<std::size_t>(js_replay_length()) + 1, '\0');
  js_replay_copy(script.data(), static_cast<int>(script.size()));
  script.pop_back();
  try {
    return mesh::link_keys(script);
  } catch (const std::invalid_argument& e) {
    js_keys_refused(e.what());
    return std::nullopt;
  }
}

}  // namespace

// Runs the program on the page's canvas, after the keys to replay, until E ends it
// (exit_status::exited) or an error report stops it (exit_status::error_stop, after a key); keys to
// replay that are refused end it before it begins (exit_status::bad_usage, as a bad keys file does
// meshshot). It can be run again, from the start, once it is over.
extern "C" EMSCRIPTEN_KEEPALIVE int mesh_run() {
  const mesh::Variant& variant = mesh::variants::MESH_VARIANT;
  try {
    js_keys_begin(static_cast<int>(mesh::longest_link_script));
    std::optional<std::vector<mesh::Key>> replay = keys_to_replay();
    if (!replay) return mesh::exit_status::bad_usage;
    mesh::WebBackend backend(variant.mode, std::string(variant.name));
    js_replaying(replay->empty() ? 0 : 1);
    const mesh::ReplayBackend* replay_backend = nullptr;
    mesh::ReplayBackend replaying(backend, std::move(*replay), [&replay_backend](std::string_view key) {
      js_key_taken(std::string(key).c_str(), replay_backend->replaying() ? 1 : 0);
    });
    replay_backend = &replaying;
    try {
      mesh::Console console(variant.mode, replaying);
      const mesh::Screen& screen = console.screen();
      const std::span<const mesh::Rgb> colours = mesh::palette(variant.mode.colours);
      static_assert(sizeof(mesh::Rgb) == 3);
      js_screen(screen.pixels().data(), screen.width(), screen.height(), colours.data(),
                static_cast<int>(colours.size()));
      PageSettings settings(replaying);
      mesh::run_program(variant, console, &settings, settings.pace);
      return mesh::exit_status::exited;
    } catch (const mesh::ConsoleStop& stop) {
      return stop.status;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%.*s: stopped by an internal error: %s\n", static_cast<int>(variant.name.size()),
                 variant.name.data(), e.what());
    return mesh::exit_status::error_stop;
  }
}
