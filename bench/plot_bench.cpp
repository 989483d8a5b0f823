// The cost of the pictures. For every variant and demonstration, at the defaults and at the largest
// densities, two benchmarks side by side. meshsolo four times: as it is (in double wherever a
// bound proves the extended value, in long double elsewhere), as "meshsolo-fast-soft" (the same
// with SoftExtended, which takes long double's place where it has no 64-bit significand, as in the
// browser), and in the extended types alone, "meshsolo-long-double" and "meshsolo-soft":
//   plot/...  the whole picture, drawn by the variant's own draw function onto an offscreen screen
//             of the variant's mode, exactly as the program draws it after parameter entry;
//   eval/...  the bare surface evaluations of that picture: the same surface function, called at
//             the same points in the same order, with nothing else around it.
// The points are written down once, before timing, by drawing the picture with a surface that
// records where it is evaluated. That drawing must set the very pixels the variant's own draw
// function sets; if it does not, the program stops with status 1 before any benchmark runs.
//
// Counters in each row: l and d as the plot receives them (d is already halved where parameter
// entry halves it), D the dot density answered, evaluations the surface calls of one picture,
// pixel_writes the pixels set by one picture (off-screen ones included), fallbacks the decisions
// of one picture that the fast path left to the extended type.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "arith/extended.h"
#include "console/offscreen/offscreen.h"
#include "variants/mesh200.h"
#include "variants/mesh350.h"
#include "variants/meshsolo.h"

namespace {

using namespace mesh;

struct Point {
  float x, y;
};

// A surface that writes down every point it is evaluated at.
template <class Surface>
struct Recording {
  Surface surface;
  std::vector<Point>* points;
  float operator()(float x, float y) const {
    points->push_back({x, y});
    return surface(x, y);
  }
};

// A sink that counts the pixels a picture sets and passes them on to the screen.
struct CountingSink {
  Screen& screen;
  long writes = 0;
  void set_pixel(float column, float row, std::uint8_t colour) {
    ++writes;
    screen.set_pixel(column, row, colour);
  }
};

enum class Densities { defaults, largest };

// Parameter entry as the program runs it, answered with Enter (the defaults) or with the largest
// densities the demonstration accepts (l = 8 and the profile's largest D) at the default angle.
SurfaceParameters enter_parameters(const Variant& variant, int demo, Densities densities) {
  const EntryProfile profile = entry_profile(variant, demo);
  std::string script;
  if (profile.asks_line_density) script += densities == Densities::largest ? "8\\n" : "\\n";
  script += densities == Densities::largest ? std::to_string(static_cast<int>(profile.max_dot_density)) + "\\n" : "\\n";
  script += "\\n";
  Offscreen offscreen(variant.mode, parse_key_script(script));
  return ask_parameters(offscreen.console, profile, variant.arithmetic.prepare_angle);
}

struct Case;
using CaseBenchmark = void (*)(benchmark::State&, const Case&);

struct Case {
  const Variant* variant;
  CaseBenchmark eval;  // eval_benchmark for the variant's evaluation type
  int demo;
  Densities densities;
  float answered_dot_density;
  plot::PlotInput input;
  std::vector<Point> points;  // where one picture evaluates its surface, in order
  long pixel_writes;
};

std::string two_digits(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// Writes down the points of one picture and checks that the recording draw sets the same pixels
// as the variant's own draw function.
template <class E>
bool prepare(Case& c) {
  const SurfaceParameters p = enter_parameters(*c.variant, c.demo, c.densities);
  c.answered_dot_density = p.accepted_dot_density;
  c.input = plot_input(*c.variant, c.demo, p);

  Screen expected(c.variant->mode);
  Canvas expected_canvas(expected);
  plot::Stores expected_stores;
  c.variant->arithmetic.draw(c.demo, c.input, expected_stores, expected_canvas);

  Screen recorded(c.variant->mode);
  plot::Stores recorded_stores;
  CountingSink sink{recorded};
  with_demonstration<E>(c.demo, [&](auto surface, const auto& plot) {
    const Recording<decltype(surface)> recording{surface, &c.points};
    plot.template draw<E>(recording, c.input, recorded_stores, sink);
  });
  c.pixel_writes = sink.writes;
  return !c.points.empty() && sink.writes > 0 && recorded.pixels() == expected.pixels();
}

void set_counters(benchmark::State& state, const Case& c) {
  state.counters["demo"] = c.demo;
  state.counters["l"] = static_cast<double>(c.input.line_density);
  state.counters["d"] = static_cast<double>(c.input.dot_density);
  state.counters["D"] = static_cast<double>(c.answered_dot_density);
  state.counters["evaluations"] = static_cast<double>(c.points.size());
  state.counters["pixel_writes"] = static_cast<double>(c.pixel_writes);
}

// The whole picture through the variant's draw function. The screen is not cleared between
// iterations: a pixel write costs the same whatever the pixel held before.
void plot_benchmark(benchmark::State& state, const Case& c) {
  Screen screen(c.variant->mode);
  Canvas canvas(screen);
  plot::Stores stores;
  for (auto _ : state) {
    c.variant->arithmetic.draw(c.demo, c.input, stores, canvas);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(screen.pixels().data());
  set_counters(state, c);
  plot::fast_extended_fallbacks = 0;
  c.variant->arithmetic.draw(c.demo, c.input, stores, canvas);
  state.counters["fallbacks"] = static_cast<double>(plot::fast_extended_fallbacks);
}

// The same surface at the same points, every result kept from the optimiser.
template <class E>
void eval_benchmark(benchmark::State& state, const Case& c) {
  with_demonstration<E>(c.demo, [&](auto surface, const auto&) {
    for (auto _ : state) {
      for (const Point& p : c.points) benchmark::DoNotOptimize(surface(p.x, p.y));
    }
  });
  set_counters(state, c);
}

template <class E>
bool register_variant(const Variant& variant, std::vector<Case>& cases) {
  bool ok = true;
  for (int demo = 1; demo <= 12; ++demo) {
    for (Densities densities : {Densities::defaults, Densities::largest}) {
      Case& c = cases.emplace_back(Case{&variant, eval_benchmark<E>, demo, densities, 0, {}, {}, 0});
      if (!prepare<E>(c)) {
        std::fprintf(stderr,
                     "plot_bench: %s demonstration %d at the %s: the recording draw does not match the "
                     "build's picture\n",
                     std::string(variant.name).c_str(), demo,
                     densities == Densities::defaults ? "defaults" : "largest densities");
        ok = false;
      }
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  Variant meshsolo_fast_soft = variants::meshsolo, meshsolo_long_double = variants::meshsolo,
          meshsolo_soft = variants::meshsolo;
  meshsolo_fast_soft.name = "meshsolo-fast-soft";
  meshsolo_fast_soft.arithmetic = arithmetic_in<plot::FastExtended<plot::SoftExtended>>;
  meshsolo_long_double.name = "meshsolo-long-double";
  meshsolo_long_double.arithmetic = arithmetic_in<long double>;
  meshsolo_soft.name = "meshsolo-soft";
  meshsolo_soft.arithmetic = arithmetic_in<plot::SoftExtended>;

  // The cases live as long as the benchmarks that refer to them; reserve so none moves.
  std::vector<Case> cases;
  cases.reserve(6 * 12 * 2);
  bool ok = register_variant<plot::Single>(variants::mesh200, cases);
  ok = register_variant<plot::Single>(variants::mesh350, cases) && ok;
  ok = register_variant<plot::FastExtended<plot::Extended>>(variants::meshsolo, cases) && ok;
  ok = register_variant<plot::FastExtended<plot::SoftExtended>>(meshsolo_fast_soft, cases) && ok;
  ok = register_variant<long double>(meshsolo_long_double, cases) && ok;
  ok = register_variant<plot::SoftExtended>(meshsolo_soft, cases) && ok;
  if (!ok) return 1;

  for (const Case& c : cases) {
    const std::string name = std::string(c.variant->name) + "/demo" + two_digits(c.demo) +
                             (c.densities == Densities::defaults ? "/defaults" : "/largest");
    benchmark::RegisterBenchmark(("plot/" + name).c_str(), [&c](benchmark::State& s) {
      plot_benchmark(s, c);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("eval/" + name).c_str(), [&c](benchmark::State& s) {
      c.eval(s, c);
    })->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
