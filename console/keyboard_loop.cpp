/*
 * Builds every keyboard wait from the backend's wait(), which delivers keys through hear() into
 * the shared buffer. As wait() may return early, each method loops until its own condition holds.
 */
#include "console/keyboard_loop.h"

#include <algorithm>
#include <cmath>

namespace mesh {

namespace {
constexpr double longest_wait = 86400.0;  // seconds: a day
}  // namespace

std::optional<Key> KeyboardLoop::next_key(std::optional<float> timeout_seconds) {
  events_.wait(events_.now(), Wait::key_until);  // takes the keys heard so far, without waiting
  if (std::optional<Key> key = keys_.pop()) return key;
  // Written as a negated comparison so that NaN also counts as a poll.
  if (timeout_seconds && !(*timeout_seconds > 0.0f)) return std::nullopt;  // a poll

  std::optional<Moment> until;
  if (timeout_seconds) until = events_.after(std::min(static_cast<double>(*timeout_seconds), longest_wait));
  for (;;) {
    const bool over = events_.wait(until, until ? Wait::key_until : Wait::key);
    // The buffer is looked at before `over`, so a key heard just as the deadline passes is still
    // returned.
    if (std::optional<Key> key = keys_.pop()) return key;
    if (over) return std::nullopt;
  }
}

void KeyboardLoop::pause(float seconds) {
  const double wait = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), shortest_pause_, longest_wait)
                                             : shortest_pause_;
  const Moment until = events_.after(wait);
  while (!events_.wait(until, Wait::pause)) {
  }
}

void KeyboardLoop::wait_after_report() {
  // Collects keys already pressed, so that the clear below discards them too.
  events_.wait(events_.now(), Wait::report);
  keys_.clear();  // only a key pressed after the report counts
  while (!events_.wait(std::nullopt, Wait::report) && keys_.empty()) {
  }
}

}  // namespace mesh
