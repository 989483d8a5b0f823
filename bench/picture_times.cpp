// The time of each picture at the largest densities (l = 8 and the demonstration's largest D, the
// default angle), drawn as the program draws it: on the console's canvas, which shows the growing
// picture to its backend now and then (here the offscreen backend, which shows nothing). Built
// natively and for the web page with the same flags as the programs there, so that
// bench/web/measure.py can set the two side by side. meshsolo is timed three times: as the
// program draws it (in double wherever a bound proves the extended value, "meshsolo"), in its
// extended type alone ("meshsolo-extended": long double natively, SoftExtended in the browser)
// and in SoftExtended alone ("meshsolo-soft").
//
// usage: picture_times [BUILD ...]   (the variants above; all of them without one)
//
// One line of JSON a picture on stdout:
//   {"build": "mesh200", "demo": 1, "l": 8, "D": 64, "ms": 0.123, "fallbacks": 0}
// (fallbacks: the decisions of one drawing that the fast path left to the extended type) and
// {"done": true} at the end.
// ms is the fastest of the batches: a batch draws the picture so many times that it takes at
// least 20 ms (the browser's clock has a coarse grain), and other work only ever adds time. The
// pictures take turns, one batch each a round, so that a slow spell of the machine (another
// program on the same core) falls on all of them alike rather than on one variant.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arith/extended.h"
#include "console/offscreen/offscreen.h"
#include "program/run.h"
#include "variants/mesh200.h"
#include "variants/mesh350.h"
#include "variants/meshsolo.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

using namespace mesh;
using Clock = std::chrono::steady_clock;

constexpr int rounds = 15;

// Parameter entry as the program runs it, answered with the largest densities.
SurfaceParameters largest(const Variant& variant, int demo) {
  const EntryProfile profile = entry_profile(variant, demo);
  std::string script;
  if (profile.asks_line_density) script += "8\\n";
  script += std::to_string(static_cast<int>(profile.max_dot_density)) + "\\n\\n";
  Offscreen offscreen(variant.mode, parse_key_script(script));
  return ask_parameters(offscreen.console, profile, variant.arithmetic.prepare_angle);
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One picture, ready to be drawn again and again.
struct Picture {
  Picture(const Variant& b, int d, OffscreenBackend& backend)
      : variant(b), demo(d), input(plot_input(variant, demo, largest(variant, demo))), console(variant.mode, backend) {}

  void draw() {
    Canvas canvas = console.canvas();
    variant.arithmetic.draw(demo, input, stores, canvas);
  }
  // The time of one batch, in ms a picture.
  double time_batch() {
    const auto start = Clock::now();
    for (int i = 0; i < batch; ++i) draw();
    return milliseconds(Clock::now() - start) / batch;
  }

  const Variant& variant;
  int demo;
  plot::PlotInput input;
  Console console;
  plot::Stores stores;
  int batch = 1;  // enough pictures for 20 ms
  unsigned long long fallbacks = 0;
  double fastest = 1e300;
};

void pause_between_batches() {
#ifdef __EMSCRIPTEN__
  emscripten_sleep(0);  // the page stays responsive
#endif
}

}  // namespace

int main(int argc, char** argv) {
  Variant extended = variants::meshsolo, soft = variants::meshsolo;
  extended.name = "meshsolo-extended";
  extended.arithmetic = arithmetic_in<plot::Extended>;
  soft.name = "meshsolo-soft";
  soft.arithmetic = arithmetic_in<plot::SoftExtended>;
  const Variant* const all[] = {&variants::mesh200, &variants::mesh350, &variants::meshsolo, &extended, &soft};

  OffscreenBackend backend({});  // shows nothing; no key is asked for
  std::vector<std::unique_ptr<Picture>> pictures;
  for (const Variant* variant : all) {
    const bool chosen =
        argc == 1 || std::any_of(argv + 1, argv + argc, [&](const char* name) { return variant->name == name; });
    if (!chosen) continue;
    for (int demo = 1; demo <= 12; ++demo) pictures.push_back(std::make_unique<Picture>(*variant, demo, backend));
  }
  for (const auto& picture : pictures) {
    while (picture->time_batch() * picture->batch < 20.0 && picture->batch < (1 << 20)) picture->batch *= 2;
    plot::fast_extended_fallbacks = 0;
    picture->draw();
    picture->fallbacks = plot::fast_extended_fallbacks;
    pause_between_batches();
  }
  for (int round = 0; round < rounds; ++round) {
    for (const auto& picture : pictures) {
      picture->fastest = std::min(picture->fastest, picture->time_batch());
      pause_between_batches();
    }
  }
  for (const auto& picture : pictures) {
    const Variant& variant = picture->variant;
    const EntryProfile profile = entry_profile(variant, picture->demo);
    std::printf("{\"build\": \"%.*s\", \"demo\": %d, \"l\": %s, \"D\": %d, \"ms\": %.4f, \"fallbacks\": %llu}\n",
                static_cast<int>(variant.name.size()), variant.name.data(), picture->demo,
                profile.asks_line_density ? "8" : "null", static_cast<int>(profile.max_dot_density), picture->fastest,
                picture->fallbacks);
  }
  std::printf("{\"done\": true}\n");
  return 0;
}
