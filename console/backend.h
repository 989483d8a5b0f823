#pragma once
// What a platform supplies to the console: a place to show the screen, a keyboard, a clock, a
// pause, a speaker, a way to report an error, and an end. The console owns the screen and the
// text on it and hands a backend what it needs with each call; a backend never asks the console
// for anything. Every wait blocks inside the backend (with a timeout where one is given), so a
// waiting program uses no processor time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/exit_status.h"
#include "console/key.h"
#include "console/screen.h"

namespace mesh {

// The clock ticks 18.2 times a second and starts again from 0 at midnight.
inline constexpr double ticks_per_second = 18.2;
inline constexpr std::int64_t ticks_per_day = 1572480;  // 24 hours of 18.2 ticks a second

// What the clock reads at a tick: seconds since midnight, in single precision.
inline float clock_reading(std::int64_t tick) {
  return static_cast<float>(static_cast<double>(tick % ticks_per_day) / ticks_per_second);
}

// The text cursor: shown under the cell where the next typed character goes, while a line is
// being typed, and hidden otherwise.
struct Cursor {
  bool visible = false;
  int row = 0;  // text rows and columns count from 1
  int column = 0;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// Thrown when the program has to stop where it stands: an error report, a window that was closed,
// a signal, or a key script that has run out. `status` is the exit status (see exit_status.h),
// `report` says why.
struct ConsoleStop {
  int status;
  std::string report;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The screen has changed, or a picture is being drawn: bring what the user sees up to date,
  // now or at the backend's next frame. The screen is the console's own and outlives the
  // backend's use of it: until the next show it stands as shown, so a backend may read it again
  // when it waits (to show what it skipped, or to paint an uncovered window), but it never
  // changes it. A backend may stop the program here (ConsoleStop: a closed window, a signal).
  virtual void show(const Screen& screen, Cursor cursor) = 0;
  // The next key from the keyboard buffer, waiting at most `timeout_seconds` for one: with 0 it
  // only looks, with none it waits as long as it takes. Nothing when the time passes first.
  // Before it waits, what the user sees is up to date.
  virtual std::optional<Key> next_key(std::optional<float> timeout_seconds) = 0;
  // Seconds since midnight, in whole ticks of 1/18.2 s.
  virtual float clock() = 0;
  // Seconds since the backend began, on a steady clock much finer than the ticks: the stopwatch
  // that keeps a slow drawing to its pace.
  virtual double elapsed() = 0;
  // Waits about so many seconds; keys typed meanwhile stay in the buffer.
  virtual void pause(float seconds) = 0;
  // Starts a tone of `frequency` Hz for `ticks` clock ticks and returns at once; a new tone
  // takes over from one still sounding.
  virtual void tone(float frequency, float ticks) = 0;
  // An error report stands on the screen, just shown: let the user see it before the program
  // stops.
  virtual void report(std::string_view report) = 0;
  // The program is finished: the display goes back to what it was.
  virtual void end() = 0;
};

}  // namespace mesh
