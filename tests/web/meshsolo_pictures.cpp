// meshsolo's pictures as the program draws them (in double wherever a bound proves the value of
// the evaluation type with a 64-bit significand of the machine it runs on, plot::Extended: long
// double on x86-64, SoftExtended where long double is something else, and in that type elsewhere),
// one line per picture with a checksum of its pixels on stdout and the fastest of five drawings
// on stderr. The web build makes it for WebAssembly too (build-web/bench/meshsolo_pictures.js,
// run with node), and the test web_meshsolo_pictures sets the two outputs side by side: they
// must be the same. With --extended the pictures are drawn in plot::Extended alone, with --soft in
// SoftExtended alone.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "arith/extended.h"
#include "variants/meshsolo.h"

namespace {

using namespace mesh;

struct Answers {
  int demo;
  float line, dot, angle;  // as typed; 0 takes the default
};

// FNV-1a of the pixels.
std::uint64_t checksum(const Screen& screen) {
  std::uint64_t h = 14695981039346656037u;
  for (std::uint8_t p : screen.pixels()) h = (h ^ p) * 1099511628211u;
  return h;
}

// Parameter entry's rules for these answers, as the program takes them.
SurfaceParameters accepted(const Variant& variant, const Answers& a) {
  return accept_answers(entry_profile(variant, a.demo), {a.line, a.dot, a.angle}, variant.arithmetic.prepare_angle);
}

}  // namespace

int main(int argc, char** argv) {
  Variant variant = variants::meshsolo;
  if (argc > 1 && std::strcmp(argv[1], "--soft") == 0) variant.arithmetic = arithmetic_in<plot::SoftExtended>;
  if (argc > 1 && std::strcmp(argv[1], "--extended") == 0) variant.arithmetic = arithmetic_in<plot::Extended>;
  Answers all[25];
  for (int demo = 1; demo <= 12; ++demo) {
    all[2 * demo - 2] = {demo, 0, 0, 0};                         // the defaults
    all[2 * demo - 1] = {demo, 8, demo == 9 ? 8.0f : 64.0f, 0};  // the largest densities
  }
  all[24] = {1, 5, 33, 45};  // where the extended precision moves pixels
  for (const Answers& a : all) {
    const plot::PlotInput input = plot_input(variant, a.demo, accepted(variant, a));
    double fastest = 1e9;
    std::uint64_t sum = 0;
    for (int run = 0; run < 5; ++run) {
      Screen screen(variant.mode);
      Canvas canvas(screen);
      plot::Stores stores;
      const auto start = std::chrono::steady_clock::now();
      variant.arithmetic.draw(a.demo, input, stores, canvas);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (ms < fastest) fastest = ms;
      sum = checksum(screen);
    }
    std::printf("demo %2d answers %g, %g, %g: %016llx\n", a.demo, static_cast<double>(a.line),
                static_cast<double>(a.dot), static_cast<double>(a.angle), static_cast<unsigned long long>(sum));
    std::fprintf(stderr, "demo %2d answers %g, %g, %g: %.2f ms\n", a.demo, static_cast<double>(a.line),
                 static_cast<double>(a.dot), static_cast<double>(a.angle), fastest);
  }
  return 0;
}
