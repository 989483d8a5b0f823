// window_run: a variant's program in the real window console, as the programs run it, but telling
// each step of the run on stdout and, where asked, holding there until a line arrives on stdin.
// A script can so stop the program, or flood its window with keys, at a known step: at the end
// of start-up, just before a picture is drawn, and so on.
//
//   window_run [--build mesh200|mesh350|meshsolo] [--draw-time SECONDS] [--hold STEP]...
//
// STEP is started (the screen is set up, the first prompt not yet shown), entered (the answers
// are in; the picture comes next), drawn (the picture is complete) or choice (the prompt is on
// row 25). Each step prints one line:
//   STEP demo=D clock=SECONDS heap_kb=K rss_kb=R hwm_kb=H [row10="..."]
// (heap_kb: the memory the allocator has handed out and not had back, rss_kb and hwm_kb: the
// resident memory now and at most; row10, at entered: row 10 from column 52, where the line
// density is typed)
// followed by "hold" when the program waits for a line on stdin. The end prints
// "exit 0" after E, or "stop STATUS REPORT" for a console stop; the exit status and the line on
// stderr are the programs' own.
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "console/console.h"
#include "console/window/window.h"
#include "process/signal_watch.h"
#include "process/stderr_lines.h"
#include "program/run.h"
#include "variants/all.h"

namespace {

long status_kb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// Bytes the C library's allocator has handed out and not had back, in kB.
long heap_kb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class Teller final : public mesh::RunObserver {
 public:
  Teller(mesh::Console& console, std::set<std::string> holds) : console_(console), holds_(std::move(holds)) {}

  void run_started(int demo) override { step("started", demo); }
  void parameters_entered(int demo, const mesh::SurfaceParameters&) override {
    step("entered", demo, " row10=\"" + trimmed(console_.screen().text_row(10).substr(51)) + "\"");
  }
  void picture_drawn(int demo) override { step("drawn", demo); }
  void choice_shown(int demo) override { step("choice", demo); }

 private:
  void step(const std::string& name, int demo, const std::string& more = "") {
    std::cout << name << " demo=" << demo << " clock=" << console_.clock() << " heap_kb=" << heap_kb()
              << " rss_kb=" << status_kb("VmRSS") << " hwm_kb=" << status_kb("VmHWM") << more << std::endl;
    if (holds_.count(name) == 0) return;
    std::cout << "hold" << std::endl;
    std::string line;
    std::getline(std::cin, line);
  }

  mesh::Console& console_;
  std::set<std::string> holds_;
};

int bad_usage() {
  std::cerr << "usage: window_run [--build mesh200|mesh350|meshsolo] [--draw-time SECONDS] [--hold STEP]...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const mesh::Variant* variant = &mesh::variants::mesh200;
  std::set<std::string> holds;
  mesh::DrawingPace pace;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--build") {
      variant = mesh::variants::find(value);
      if (variant == nullptr) return bad_usage();
    } else if (option == "--draw-time") {
      pace.seconds = std::stof(value);
    } else if (option == "--hold") {
      holds.insert(value);
    } else {
      return bad_usage();
    }
  }
  if (argc % 2 == 0) return bad_usage();
  mesh::window::take_over_signals();  // as the programs do
  try {
    mesh::WindowBackend window(variant->mode, mesh::WindowOptions{std::string(variant->name)});
    mesh::Console console(variant->mode, window);
    Teller teller(console, holds);
    pace.frame_seconds = window.frame_seconds();
    run_program(*variant, console, &teller, pace);
  } catch (const mesh::ConsoleStop& stop) {
    std::cout << "stop " << stop.status << ' ' << stop.report << std::endl;
    // As the programs do: a signal leaves one line on stderr, a closed window none.
    if (stop.status >= mesh::exit_status::signal_base) mesh::window::say_stopped(variant->name, stop.report);
    return stop.status;
  }
  std::cout << "exit 0" << std::endl;
  return 0;
}
