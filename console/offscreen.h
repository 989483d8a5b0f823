#pragma once
// A console without a window, for tests and for saving pictures: keys come from a script and are
// typed ahead, the clock is simulated and moves only while the program waits, tones are recorded.
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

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

class OffscreenConsole : public Console {
 public:
  // `start_seconds` is the clock at the start, in seconds since midnight.
  OffscreenConsole(const ScreenMode& mode, std::vector<ScriptedKey> keys, double start_seconds = 43200.0);

  float clock() override;
  // Advances the simulated clock by whole ticks, at least one, but not past midnight. A pause
  // while no key waits and none is still to come would wait for nothing forever, so it stops
  // the run instead.
  void pause(float seconds) override;
  // With no key left to come, waiting without a timeout stops the run (ConsoleStop, status 3).
  std::optional<Key> next_key(std::optional<float> timeout_seconds) override;
  void tone(float frequency, float ticks) override;
  void show() override {}
  void end() override { ended_ = true; }

  const std::vector<RecordedTone>& tones() const { return tones_; }
  bool ended() const { return ended_; }
  std::int64_t elapsed_ticks() const { return elapsed_; }
  std::size_t keys_left() const { return keys_.size(); }

  static constexpr int keys_ran_out = 3;  // status of the ConsoleStop thrown when keys run out

 private:
  struct Pending {
    Key key;
    std::int64_t arrival;  // elapsed ticks
  };
  bool key_waiting() const { return !keys_.empty() && keys_.front().arrival <= elapsed_; }
  [[noreturn]] void run_out() const;

  std::deque<Pending> keys_;
  std::int64_t start_;
  std::int64_t elapsed_ = 0;
  std::vector<RecordedTone> tones_;
  bool ended_ = false;
};

}  // namespace mesh
