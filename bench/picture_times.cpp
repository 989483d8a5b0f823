// The time of each picture at the largest densities (l = 8 and the demonstration's largest D, the
// default angle), drawn as the program draws it: on the console's canvas, which shows the growing
// picture to its backend now and then (here the offscreen backend, which shows nothing). Built natively and for
// the web page with the same flags as the programs there, so that bench/web/measure.py can set
// the two side by side. meshsolo is timed three times: as the program draws it (in double wherever
// a bound proves the extended value, "meshsolo"), in its extended type alone ("meshsolo-extended":
// long double natively, SoftExtended in the browser) and in SoftExtended alone ("meshsolo-soft").
// One line of JSON a picture on stdout:
//   {"build": "mesh200", "demo": 1, "l": 8, "D": 64, "ms": 0.123, "fallbacks": 0}
// (fallbacks: the decisions of one drawing that the fast path left to the extended type) and
// {"done": true} at the end.
// ms is the fastest of the batches: a batch draws the picture so many times that it takes at
// least 20 ms (the browser's clock has a coarse grain), and other work only ever adds time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "builds/mesh200.h"
#include "builds/mesh350.h"
#include "builds/meshsolo.h"
#include "console/offscreen/offscreen.h"
#include "plot/extended.h"
#include "program/run.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

using namespace mesh;
using Clock = std::chrono::steady_clock;

// Parameter entry as the program runs it, answered with the largest densities.
SurfaceParameters largest(const Build& build, int demo) {
  const EntryProfile& profile = build.entry[static_cast<std::size_t>(demo - 1)];
  std::string script;
  if (profile.asks_line_density) script += "8\\n";
  script += std::to_string(static_cast<int>(profile.max_dot_density)) + "\\n\\n";
  Offscreen offscreen(build.mode, parse_key_script(script));
  return ask_parameters(offscreen.console, profile, build.arithmetic.prepare_angle);
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void time_pictures(const Build& build) {
  OffscreenBackend backend({});  // shows nothing; no key is asked for
  for (int demo = 1; demo <= 12; ++demo) {
    const EntryProfile& profile = build.entry[static_cast<std::size_t>(demo - 1)];
    const plot::PlotInput input = plot_input(build, demo, largest(build, demo));
    Console console(build.mode, backend);
    plot::Stores stores;
    const auto draw = [&] {
      Canvas canvas = console.canvas();
      build.arithmetic.draw(demo, input, stores, canvas);
    };
    // The batch size: enough pictures for 20 ms.
    int batch = 1;
    for (;;) {
      const auto start = Clock::now();
      for (int i = 0; i < batch; ++i) draw();
      if (milliseconds(Clock::now() - start) >= 20.0 || batch >= (1 << 20)) break;
      batch *= 2;
    }
    plot::fast_extended_fallbacks = 0;
    draw();
    const unsigned long long fallbacks = plot::fast_extended_fallbacks;
    double fastest = 1e300;
    for (int round = 0; round < 10; ++round) {
      const auto start = Clock::now();
      for (int i = 0; i < batch; ++i) draw();
      fastest = std::min(fastest, milliseconds(Clock::now() - start) / batch);
    }
    std::printf("{\"build\": \"%.*s\", \"demo\": %d, \"l\": %s, \"D\": %d, \"ms\": %.4f, \"fallbacks\": %llu}\n",
                static_cast<int>(build.name.size()), build.name.data(), demo,
                profile.asks_line_density ? "8" : "null", static_cast<int>(profile.max_dot_density), fastest,
                fallbacks);
    std::fflush(stdout);
#ifdef __EMSCRIPTEN__
    emscripten_sleep(0);  // the page stays responsive between pictures
#endif
  }
}

}  // namespace

int main() {
  Build extended = builds::meshsolo, soft = builds::meshsolo;
  extended.name = "meshsolo-extended";
  extended.arithmetic = arithmetic_in<plot::Extended>;
  soft.name = "meshsolo-soft";
  soft.arithmetic = arithmetic_in<plot::SoftExtended>;
  time_pictures(builds::mesh200);
  time_pictures(builds::mesh350);
  time_pictures(builds::meshsolo);
  time_pictures(extended);
  time_pictures(soft);
  std::printf("{\"done\": true}\n");
  return 0;
}
