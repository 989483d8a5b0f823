// The start of a program in the web page: the page calls mesh_run (asynchronously: the program
// waits in the browser's event loop) and gets its exit status when it is over. The build is
// chosen when this file is compiled: MESH_BUILD names it, MESH_BUILD_HEADER is its header.
#include <emscripten.h>

#include <cstdio>
#include <exception>

#include "console/console.h"
#include "console/web/web.h"
#include "program/run.h"
#include MESH_BUILD_HEADER

// The page's drawing time, Module.meshDrawTime: each picture spread over so many seconds (0 to
// 3600; 0 draws at once). The page only sets it (it cannot call the program while the program
// waits); the program reads it just before each picture. The backend's library.js gives it.
extern "C" double js_draw_time();

namespace {

class PageSettings final : public mesh::RunObserver {
 public:
  void parameters_entered(int, const mesh::SurfaceParameters&) override {
    const double seconds = js_draw_time();
    pace.seconds = seconds >= 0 && seconds <= 3600 ? static_cast<float>(seconds) : 0.0f;
  }
  // A frame a refresh of the display: the canvas is painted whenever the program waits, and a
  // slow drawing waits each frame.
  mesh::DrawingPace pace;
};

}  // namespace

// Runs the program on the page's canvas until E ends it (exit_status::exited) or an error report
// stops it (exit_status::error_stop, after a key). It can be run again, from the start, once it is
// over.
extern "C" EMSCRIPTEN_KEEPALIVE int mesh_run() {
  const mesh::Build& build = mesh::builds::MESH_BUILD;
  try {
    mesh::WebBackend backend(build.mode, std::string(build.name));
    try {
      mesh::Console console(build.mode, backend);
      PageSettings settings;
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
