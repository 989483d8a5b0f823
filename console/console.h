#pragma once
// The console the program runs on: the graphics screen with its text, the keyboard, the speaker
// and the clock. The screen, the text and the line editor are shared by every backend; a backend
// supplies only what differs: showing the screen, the next key, the clock, the tone and the end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"
#include "console/screen.h"

namespace mesh {

// The console's clock ticks 18.2 times a second and starts again from 0 at midnight.
inline constexpr double ticks_per_second = 18.2;
inline constexpr std::int64_t ticks_per_day = 1572480;  // 24 hours of 18.2 ticks a second

// What the clock reads at a tick: seconds since midnight, in single precision.
inline float clock_reading(std::int64_t tick) {
  return static_cast<float>(static_cast<double>(tick % ticks_per_day) / ticks_per_second);
}

// Holds a flag up while it lives: set when made, cleared when its scope ends, however it ends.
class RaisedFlag {
 public:
  explicit RaisedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RaisedFlag() { flag_ = false; }
  RaisedFlag(const RaisedFlag&) = delete;
  RaisedFlag& operator=(const RaisedFlag&) = delete;

 private:
  bool& flag_;
};

// Thrown by the console when the program has to stop where it stands: an error report (status 1),
// a window that was closed, or a key script that has run out. `report` says why.
struct ConsoleStop {
  int status;
  std::string report;
};

class Console {
 public:
  explicit Console(const ScreenMode& mode) : screen_(mode) {}
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // --- Screen and text, the same on every backend ---------------------------------------------
  void set_graphics_mode();                // blank screen, cursor at row 1, column 1
  void clear();                            // every pixel 0, cursor at row 1, column 1
  void locate(int row, int column);        // rows 1..25, columns 1..80
  void print(std::string_view text);       // the cursor stays after the text
  void print_line(std::string_view text);  // the cursor goes to column 1 of the next row
  void tab(int column);                    // blanks up to the column

  // Shows the prompt and "? ", takes a typed line with echo and line editing and returns the
  // number it starts with (see parse_number). An answer beyond the single-precision range stops
  // the program with the report "Overflow".
  float read_number(std::string_view prompt);

  // The prompt of the answer being typed, or of the last one; empty before the first.
  const std::string& last_prompt() const { return last_prompt_; }
  // True while read_number waits for typed keys (a window shows a text cursor then).
  bool reading_line() const { return reading_line_; }

  // Stops the program with an error report: the report is printed on the screen, the backend
  // lets the user see it, and ConsoleStop{1, report} is thrown.
  [[noreturn]] void error_stop(std::string_view report);

  // --- What a backend supplies -----------------------------------------------------------------
  virtual float clock() = 0;         // seconds since midnight, in ticks of 1/18.2 s
  virtual void pause(float seconds) = 0;  // blocks about that long; keys typed meanwhile wait
  // The next key from the keyboard buffer. With a timeout of 0 it only polls; with none it waits
  // as long as it takes. Returns nothing when the timeout passes first.
  virtual std::optional<Key> next_key(std::optional<float> timeout_seconds) = 0;
  virtual void tone(float frequency, float ticks) = 0;  // returns at once; the tone plays on
  virtual void show() = 0;  // the screen has changed: bring what the user sees up to date
  virtual void end() = 0;   // the display goes back to what it was; the program is finished

  std::optional<Key> poll_key() { return next_key(0.0f); }
  Key wait_key() { return *next_key(std::nullopt); }

 protected:
  // Called by error_stop after the report is on the screen, before the program stops.
  virtual void report_shown(std::string_view /*report*/) {}

 private:
  // Takes a typed line with echo, the answer's first cell at (row, column), until Enter.
  std::string edit_line(int row, int column);

  Screen screen_;
  std::string last_prompt_;
  bool reading_line_ = false;
};

}  // namespace mesh
