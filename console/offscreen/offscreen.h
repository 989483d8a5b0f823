#pragma once
// The offscreen backend, for tests and for saving pictures: no window, keys from a script typed
// ahead, a simulated clock that moves only while the program waits (so a wait of 1.5 s takes no
// time at all), and tones recorded instead of played.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/console.h"

namespace mesh {

struct ScriptedKey {
  Key key;
  int delay_seconds = 0;  // the key arrives this many simulated seconds after the start
};

// Reads a key script: "\n" is Enter, "\e" Esc, "\b" Backspace, "\l" Left arrow, "\u" Up arrow,
// "\\" a backslash, and "\w" makes the keys after it arrive one second later; every other
// character is that key. Throws std::invalid_argument for an unknown escape.
std::vector<ScriptedKey> parse_key_script(std::string_view script);

struct RecordedTone {
  float clock;      // the clock when the tone started
  float frequency;  // Hz
  float ticks;      // duration
};

class OffscreenBackend : public Backend {
 public:
  // `start_seconds` is the clock at the start, in seconds since midnight.
  explicit OffscreenBackend(std::vector<ScriptedKey> keys, double start_seconds = 43200.0);

  void show(const Screen&, Cursor cursor) override { shown_cursor_ = cursor; }
  // With no key left to come, looking for one stops the run (ConsoleStop, status 3): the program
  // would wait, or beep and look again, for ever.
  std::optional<Key> next_key(std::optional<float> timeout_seconds) override;
  float clock() override;
  double elapsed() override { return static_cast<double>(elapsed_) / (steps_per_tick * ticks_per_second); }
  // Moves the simulated time on by the pause (at least a thousandth of a tick), but not past
  // midnight, which a real clock read again and again would notice.
  void pause(float seconds) override;
  void tone(float frequency, float ticks) override;
  void report(std::string_view) override {}
  void end() override { ended_ = true; }

  const std::vector<RecordedTone>& tones() const { return tones_; }
  bool ended() const { return ended_; }
  // The simulated time since the start, in whole ticks.
  std::int64_t elapsed_ticks() const { return elapsed_ / steps_per_tick; }
  std::size_t keys_left() const { return keys_.size() - next_; }
  // The cursor of the last show: visible while a line is typed.
  Cursor shown_cursor() const { return shown_cursor_; }

  static constexpr int keys_ran_out = 3;  // status of the ConsoleStop thrown when keys run out

 private:
  // The simulated time moves in steps of a thousandth of a tick.
  static constexpr std::int64_t steps_per_tick = 1000;
  static std::int64_t steps_for(double seconds);
  // A key arrives on the tick that its delay reaches.
  static std::int64_t arrival(const ScriptedKey& key) {
    return (steps_for(key.delay_seconds) + steps_per_tick - 1) / steps_per_tick * steps_per_tick;
  }
  bool key_waiting() const { return next_ < keys_.size() && arrival(keys_[next_]) <= elapsed_; }
  [[noreturn]] void run_out() const;

  std::vector<ScriptedKey> keys_;
  std::size_t next_ = 0;  // the next key to come
  std::int64_t start_;    // in steps since midnight, on a tick
  std::int64_t elapsed_ = 0;
  std::vector<RecordedTone> tones_;
  Cursor shown_cursor_;
  bool ended_ = false;
};

// The offscreen backend with the console on it, as the tests and tools use them.
struct Offscreen {
  Offscreen(const ScreenMode& mode, std::vector<ScriptedKey> keys, double start_seconds = 43200.0)
      : backend(std::move(keys), start_seconds), console(mode, backend) {}
  OffscreenBackend backend;
  Console console;
};

}  // namespace mesh
