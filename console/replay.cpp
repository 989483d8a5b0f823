#include "console/replay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "console/key_script.h"

namespace mesh {

ReplayBackend::ReplayBackend(Backend& backend, std::vector<Key> replay, std::function<void(std::string_view)> taken)
    : backend_(backend), replay_(std::move(replay)), taken_(std::move(taken)) {}

std::optional<Key> ReplayBackend::next_key(std::optional<float> timeout_seconds) {
  std::optional<Key> key;
  if (replaying()) {
    key = replay_[next_++];
    if (!replaying()) finish_replay();
  } else {
    key = backend_.next_key(timeout_seconds);
  }
  if (key && taken_) taken_(key_script_text(*key));
  return key;
}

float ReplayBackend::clock() {
  const float seconds = backend_.clock();
  if (skipped_ticks_ == 0) return seconds;
  return clock_reading(std::llround(static_cast<double>(seconds) * ticks_per_second) + skipped_ticks_);
}

// A skipped pause moves the clock on by the whole ticks that cover it, at least one, so that a
// wait for the clock to reach a reading ends as it does on the real clock.
void ReplayBackend::pause(float seconds) {
  if (!replaying()) return backend_.pause(seconds);
  const double ticks =
      std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, 86400.0) * ticks_per_second : 0.0;
  skipped_ticks_ += std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(ticks - 1e-6)));
}

void ReplayBackend::tone(float frequency, float ticks) {
  if (!replaying()) backend_.tone(frequency, ticks);
}

void ReplayBackend::report(std::string_view report) {
  next_ = replay_.size();
  finish_replay();
  backend_.report(report);
}

void ReplayBackend::finish_replay() {
  replay_.clear();
  next_ = 0;
  skipped_ticks_ = 0;
}

}  // namespace mesh
