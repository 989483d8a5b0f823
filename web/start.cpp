// The start of a program in the web page: the page calls mesh_run (asynchronously: the program
// waits in the browser's event loop) and gets its exit status when it is over. The build is
// chosen when this file is compiled: MESH_BUILD names it, MESH_BUILD_HEADER is its header.
#include <emscripten.h>

#include <cstdio>
#include <exception>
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
#include "program/run.h"
#include MESH_BUILD_HEADER

// The page's drawing time, Module.meshDrawTime: each picture spread over so many seconds (0 to
// 3600; 0 draws at once). The page only sets it (it cannot call the program while the program
// waits); the program reads it just before each picture. The backend's library.js gives it.
extern "C" double js_draw_time();

// The page's side of the run, in library.js: the keys to replay, the keys taken, the screen and
// its picture (see there).
extern "C" {
int js_replay_length();
void js_replay_copy(char* out, int size);
void js_keys_begin(int longest);
void js_key_taken(const char* key);
void js_keys_refused(const char* problem);
void js_screen(const void* pixels, int width, int height, const void* palette, int colours);
void js_picture(int demo, int values, double line, double dot, double angle);
}

namespace {

class PageSettings final : public mesh::RunObserver {
 public:
  explicit PageSettings(const mesh::ReplayBackend& replay) : replay_(replay) {}
  void run_started(int demo) override { js_picture(demo, 0, 0, 0, 0); }
  // A replayed picture is drawn at once; from the last replayed key on, at the page's pace.
  void parameters_entered(int demo, const mesh::SurfaceParameters& p) override {
    js_picture(demo, p.line_density_asked ? 3 : 2, static_cast<double>(p.line_density),
               static_cast<double>(p.dot_density), static_cast<double>(p.angle_degrees));
    const double seconds = replay_.replaying() ? 0.0 : js_draw_time();
    pace.seconds = seconds >= 0 && seconds <= 3600 ? static_cast<float>(seconds) : 0.0f;
  }
  // A frame a refresh of the display: the canvas is painted whenever the program waits, and a
  // slow drawing waits each frame.
  mesh::DrawingPace pace;

 private:
  const mesh::ReplayBackend& replay_;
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
  const mesh::Build& build = mesh::builds::MESH_BUILD;
  try {
    js_keys_begin(static_cast<int>(mesh::longest_link_script));
    std::optional<std::vector<mesh::Key>> replay = keys_to_replay();
    if (!replay) return mesh::exit_status::bad_usage;
    mesh::WebBackend backend(build.mode, std::string(build.name));
    mesh::ReplayBackend replaying(backend, std::move(*replay),
                                  [](std::string_view key) { js_key_taken(std::string(key).c_str()); });
    try {
      mesh::Console console(build.mode, replaying);
      const mesh::Screen& screen = console.screen();
      const std::span<const mesh::Rgb> colours = mesh::palette(build.mode.colours);
      static_assert(sizeof(mesh::Rgb) == 3);
      js_screen(screen.pixels().data(), screen.width(), screen.height(), colours.data(),
                static_cast<int>(colours.size()));
      PageSettings settings(replaying);
      mesh::run_program(build, console, &settings, settings.pace);
      return mesh::exit_status::exited;
    } catch (const mesh::ConsoleStop& stop) {
      return stop.status;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%.*s: stopped by an internal error: %s\n", static_cast<int>(build.name.size()),
                 build.name.data(), e.what());
    return mesh::exit_status::error_stop;
  }
}
