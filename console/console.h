#pragma once
// The console the program runs on: the graphics screen with its 25 × 80 text cells and cursor,
// the line editor that reads a typed answer, the keyboard, the speaker and the clock. The screen,
// the text and the line editor are the same everywhere; the backend (a window, the offscreen
// console of the tests and tools, a web page) supplies only what differs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/canvas.h"
#include "console/key.h"
#include "console/raised_flag.h"
#include "console/screen.h"

namespace mesh {

// The most characters an answer holds: keys typed beyond them are not taken.
inline constexpr std::size_t longest_answer = 255;

class Console final : private Canvas::Listener {
 public:
  // The screen in the variant's graphics mode: blank, the cursor at row 1, column 1.
  Console(const ScreenMode& mode, Backend& backend);
  // A console on a screen that already holds text and pixels, as a test may start from.
  Console(Screen screen, Backend& backend);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  const Screen& screen() const { return screen_; }

  // --- Screen and text ------------------------------------------------------------------------
  void clear();                            // every pixel 0, cursor at row 1, column 1
  void locate(int row, int column);        // rows 1..25, columns 1..80
  void print(std::string_view text);       // the cursor stays after the text
  void print_line(std::string_view text);  // the cursor goes to column 1 of the next row
  void tab(int column);                    // blanks up to the column

  // The screen for a plot to draw on; while the picture grows the backend is shown it now and
  // then, so that a window shows the drawing and hears its keyboard meanwhile.
  Canvas canvas() { return Canvas(screen_, this); }
  // The same with a listener of the caller's, told every `batch` pixel writes instead.
  Canvas canvas(Canvas::Listener& listener, std::uint32_t batch) { return Canvas(screen_, &listener, batch); }
  // Brings what the user sees up to date with the screen.
  void show();

  // Shows the prompt and "? ", takes a typed line with echo and line editing and returns the
  // number it starts with (see parse_number). An answer beyond the single-precision range stops
  // the program with the report "Overflow".
  float read_number(std::string_view prompt);
  // The prompt of the answer being typed, or of the last one; empty before the first.
  const std::string& last_prompt() const { return last_prompt_; }

  // Stops the program with an error report: the report is printed on the screen, the backend
  // lets the user see it, and ConsoleStop{1, report} is thrown.
  [[noreturn]] void error_stop(std::string_view report);

  // --- Keyboard, clock and speaker, from the backend ------------------------------------------
  float clock() { return backend_.clock(); }
  double elapsed() { return backend_.elapsed(); }
  void pause(float seconds) { backend_.pause(seconds); }
  std::optional<Key> poll_key() { return backend_.next_key(0.0f); }
  Key wait_key();
  void tone(float frequency, float ticks) { backend_.tone(frequency, ticks); }
  void end() { backend_.end(); }

 private:
  void drawn(std::uint64_t writes) override;
  Cursor cursor() const;
  // Takes a typed line with echo, the answer's first cell at (row, column), until Enter.
  std::string edit_line(int row, int column);

  Backend& backend_;
  Screen screen_;
  std::string last_prompt_;
  bool reading_line_ = false;  // the text cursor shows while a line is typed
};

}  // namespace mesh
