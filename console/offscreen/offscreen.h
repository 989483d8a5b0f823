#pragma once
// The offscreen backend, for tests and for saving pictures: no window, keys from a script typed
// ahead, a simulated clock that moves only while the program waits (so a wait of 1.5 s takes no
// time at all), and tones recorded instead of played.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/key_script.h"
#include "console/keyboard_backend.h"

namespace mesh {

// Where the offscreen backend takes its keys from, in order, one at a time.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key; nothing once the keys have run out. A source that cannot go on (a file that
  // cannot be read further) throws ConsoleStop, which stops the run where it stands.
  virtual std::optional<ScriptedKey> next() = 0;
};

// Keys held in memory.
class KeyList final : public KeySource {
 public:
  explicit KeyList(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {}
  std::optional<ScriptedKey> next() override {
    if (next_ == keys_.size()) return std::nullopt;
    return keys_[next_++];
  }
  std::size_t left() const { return keys_.size() - next_; }

 private:
  std::vector<ScriptedKey> keys_;
  std::size_t next_ = 0;
};

struct RecordedTone {
  float clock;      // the clock when the tone started
  float frequency;  // Hz
  float ticks;      // duration
};

class OffscreenBackend : public KeyboardBackend {
 public:
  // `start_seconds` is the clock at the start, in seconds since midnight.
  explicit OffscreenBackend(std::vector<ScriptedKey> keys, double start_seconds = 43200.0);
  // Keys from a source that outlives the backend, taken from it one key ahead of the program, so
  // that the keys need not all be in memory.
  explicit OffscreenBackend(KeySource& keys, double start_seconds = 43200.0);

  // Keys and pauses are the keyboard loop's. With no key left to come, looking for one stops the
  // run (ConsoleStop, exit_status::keys_ran_out): the program would wait, or beep and look again,
  // for ever. A pause moves the simulated time on (by at least a thousandth of a tick), but not
  // past midnight, which a real clock read again and again would notice.
  void show(const Screen&, Cursor) override {}
  float clock() override;
  double elapsed() override { return static_cast<double>(elapsed_) / (steps_per_tick * ticks_per_second); }
  void tone(float frequency, float ticks) override;
  void report(std::string_view) override {}
  void end() override { ended_ = true; }

  // Every tone is counted, but kept only once keep_tones() has been called, as a test does to look
  // at them: a run beeps for as long as its keys wait, and a long wait must not cost memory.
  void keep_tones() { keeping_tones_ = true; }
  std::size_t tone_count() const { return tone_count_; }
  const std::vector<RecordedTone>& tones() const { return tones_; }
  bool ended() const { return ended_; }
  // The simulated time since the start, in whole ticks.
  std::int64_t elapsed_ticks() const { return elapsed_ / steps_per_tick; }
  // The keys still to come that the backend knows of: all those of a list it was given, and of
  // another source the one it has read ahead. 0 once the keys have run out, either way.
  std::size_t keys_left() const { return (coming_ ? 1 : 0) + (list_ ? list_->left() : 0); }

 private:
  // The simulated time moves in steps of a thousandth of a tick.
  static constexpr std::int64_t steps_per_tick = 1000;
  static constexpr double shortest_pause = 1.0 / (ticks_per_second * steps_per_tick);
  // KeyboardLoop::Events: the simulated time in steps; a wait moves it on to the deadline or to
  // the next key's arrival, and a pause to midnight at the latest.
  Moment now() override { return elapsed_; }
  Moment after(double seconds) override { return elapsed_ + std::max<std::int64_t>(0, steps_for(seconds)); }
  bool wait(std::optional<Moment> until, KeyboardLoop::Wait why) override;
  static std::int64_t steps_for(double seconds);
  // A key arrives on the tick that its delay reaches.
  static std::int64_t arrival(const ScriptedKey& key) {
    return (steps_for(key.delay_seconds) + steps_per_tick - 1) / steps_per_tick * steps_per_tick;
  }
  // The next key to come, read from the source the first time the backend looks for it; nullptr
  // once the keys have run out.
  const ScriptedKey* coming();
  [[noreturn]] void run_out() const;

  std::unique_ptr<KeyList> list_;      // the keys given as a list, if they were
  KeySource* source_;                  // where the keys come from: the list, or another source
  std::optional<ScriptedKey> coming_;  // the key read ahead
  bool read_ahead_ = false;            // coming_ holds what the source gave last (a key or its end)
  std::int64_t start_;                 // in steps since midnight, on a tick
  std::int64_t elapsed_ = 0;
  std::size_t tone_count_ = 0;
  bool keeping_tones_ = false;
  std::vector<RecordedTone> tones_;
  bool ended_ = false;
};

// The offscreen backend with the console on it, as the tests and tools use them.
struct Offscreen {
  Offscreen(const ScreenMode& mode, std::vector<ScriptedKey> keys, double start_seconds = 43200.0)
      : backend(std::move(keys), start_seconds), console(mode, backend) {}
  Offscreen(const ScreenMode& mode, KeySource& keys, double start_seconds = 43200.0)
      : backend(keys, start_seconds), console(mode, backend) {}
  OffscreenBackend backend;
  Console console;
};

}  // namespace mesh
