/*
 * Turns waiting into arithmetic on elapsed_: wait jumps it to a deadline or to the next key's
 * arrival, and clock reads start_ plus elapsed_ in whole ticks. A key goes from the source into
 * coming_, stays there through waits that end before it arrives, and then reaches keyboard_.
 * Arrivals count from the start of the run, and std::max keeps elapsed_ from going back for a key
 * already due.
 */
#include "console/offscreen/offscreen.h"

#include <algorithm>
#include <cmath>

namespace mesh {

// Whole steps covering the time, at least the time itself (a hair's tolerance for the rounding of
// the float seconds).
std::int64_t OffscreenBackend::steps_for(double seconds) {
  return static_cast<std::int64_t>(std::ceil(seconds * ticks_per_second * steps_per_tick - 1e-6));
}

OffscreenBackend::OffscreenBackend(std::vector<ScriptedKey> keys, double start_seconds)
    : KeyboardBackend(shortest_pause),
      list_(std::make_unique<KeyList>(std::move(keys))),
      source_(list_.get()),
      start_(static_cast<std::int64_t>(std::floor(start_seconds * ticks_per_second)) % ticks_per_day * steps_per_tick) {
}

OffscreenBackend::OffscreenBackend(KeySource& keys, double start_seconds)
    : KeyboardBackend(shortest_pause),
      source_(&keys),
      start_(static_cast<std::int64_t>(std::floor(start_seconds * ticks_per_second)) % ticks_per_day * steps_per_tick) {
}

const ScriptedKey* OffscreenBackend::coming() {
  if (!read_ahead_) {
    // An empty answer is remembered too, so a source that has run out is not asked again.
    coming_ = source_->next();
    read_ahead_ = true;
  }
  return coming_ ? &*coming_ : nullptr;
}

float OffscreenBackend::clock() { return clock_reading((start_ + elapsed_) / steps_per_tick); }

bool OffscreenBackend::wait(std::optional<Moment> until, KeyboardLoop::Wait why) {
  if (why == KeyboardLoop::Wait::report) return true;  // no key is waited for after a report
  if (why == KeyboardLoop::Wait::pause) {
    constexpr std::int64_t steps_per_day = ticks_per_day * steps_per_tick;
    // At midnight exactly the remainder is 0 and the limit lies a whole day on, so the next pause
    // can leave it.
    const std::int64_t midnight = elapsed_ + (steps_per_day - (start_ + elapsed_) % steps_per_day);
    elapsed_ = std::max(elapsed_, std::min(*until, midnight));
    return true;
  }
  const ScriptedKey* key = coming();
  if (key == nullptr) run_out();
  if (until && arrival(*key) > *until) {
    elapsed_ = std::max(elapsed_, *until);  // no key comes in time
    return true;
  }
  elapsed_ = std::max(elapsed_, arrival(*key));  // waits for the key
  keyboard_.hear(key->key);
  coming_.reset();
  read_ahead_ = false;
  // A key that arrives exactly on the deadline is heard and the time is up as well, so this is
  // true.
  return until && elapsed_ >= *until;
}

void OffscreenBackend::tone(float frequency, float ticks) {
  ++tone_count_;
  if (keeping_tones_) tones_.push_back({clock(), frequency, ticks});
}

void OffscreenBackend::run_out() const { throw ConsoleStop{exit_status::keys_ran_out, "the keys ran out"}; }

}  // namespace mesh
