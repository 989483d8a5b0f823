#pragma once
// The program: the twelve demonstrations in order, each with parameter entry, its picture, the
// end-of-picture signal and the Repeat/Next/Exit choice.
#include <functional>

#include "console/console.h"
#include "program/variant.h"

namespace mesh {

// Told of each step of a run; the picture-saving tool listens, the programs do not.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void run_started(int /*demo*/) {}
  // The answers are still on the screen; the screen is cleared for the picture right after.
  virtual void parameters_entered(int /*demo*/, const SurfaceParameters& /*p*/) {}
  virtual void picture_drawn(int /*demo*/) {}
  virtual void choice_shown(int /*demo*/) {}
};

// The longest a picture may be spread over, in seconds.
inline constexpr double longest_draw_time = 3600;

// How the pictures are drawn: at once, or spread over some seconds, so that a person can watch
// the dots appear in the order the plot sets them, shown a frame at a time.
struct DrawingPace {
  float seconds = 0;                // 0: at once
  float frame_seconds = 1.0f / 60;  // how often the growing picture is shown
  // Asked at each frame of a slow drawing: once it says yes, the rest of the picture is drawn at
  // once (the same picture; keys typed meanwhile keep waiting). None: the pace holds to the end.
  std::function<bool()> finish_now;
};

// Runs the program on the console until E ends it. A console stop (an error report, a closed
// window, keys that ran out) leaves as a ConsoleStop exception. The pace is read afresh for each
// picture, so that a setting changed meanwhile holds from the next picture on.
void run_program(const Variant& variant, Console& console, RunObserver* observer = nullptr,
                 const DrawingPace& pace = {});

// Draws demonstration `demo` on the console's cleared screen, at the pace asked for, and shows
// the finished picture. Keys typed meanwhile wait in the keyboard buffer.
void draw_picture(const Variant& variant, Console& console, int demo, const plot::PlotInput& input,
                  plot::Stores& stores, DrawingPace pace);

// The end-of-picture signal: a 1000 Hz tone of 2 ticks every 1.5 seconds until a key is found
// waiting after a period; that key is taken and discarded.
void end_of_picture_signal(Console& console);

enum class Choice { repeat, next, exit };

// Takes keys until one is accepted: R or r, N or n (where offered), E or e.
Choice choose(Console& console, int demo);

}  // namespace mesh
