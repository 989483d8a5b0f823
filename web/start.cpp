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

// Runs the program on the page's canvas until E ends it (status 0) or an error report stops it
// (status 1, after a key). It can be run again, from the start, once it is over.
extern "C" EMSCRIPTEN_KEEPALIVE int mesh_run() {
  const mesh::Build& build = mesh::builds::MESH_BUILD;
  try {
    mesh::WebBackend backend(build.mode, std::string(build.name));
    try {
      mesh::Console console(build.mode, backend);
      mesh::run_program(build, console);
      return 0;
    } catch (const mesh::ConsoleStop& stop) {
      return stop.status;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%.*s: stopped by an internal error: %s\n", static_cast<int>(build.name.size()),
                 build.name.data(), e.what());
    return 1;
  }
}
