/*
 * Plays scripted keys against a simulated clock counted in whole ticks. The constructor turns each
 * key's delay into an arrival tick, and next_key() and pause() move elapsed_ forward instead of
 * really waiting. Only the front of the queue is examined, so arrivals must never decrease; the
 * parser's growing delay ensures that.
 */
#include "console/offscreen.h"

#include <cmath>
#include <string>

namespace mesh {
namespace {

std::int64_t ticks_for(double seconds) {
  // Rounds up to whole ticks, with a little slack for floating-point error: a product of
  // 18.0000000001 gives 18, not 19.
  return static_cast<std::int64_t>(std::ceil(seconds * ticks_per_second - 1e-9));
}

}  // namespace

std::vector<ScriptedKey> parse_key_script(std::string_view script) {
  std::vector<ScriptedKey> keys;
  int delay = 0;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '\\') {
      keys.push_back({Key(1, script[i]), delay});
      continue;
    }
    if (++i == script.size()) throw std::invalid_argument("the key script ends in a lone backslash");
    switch (script[i]) {
      case 'n': keys.push_back({keys::enter, delay}); break;
      case 'e': keys.push_back({keys::escape, delay}); break;
      case 'b': keys.push_back({keys::backspace, delay}); break;
      case 'l': keys.push_back({keys::left, delay}); break;
      case 'u': keys.push_back({keys::up, delay}); break;
      case '\\': keys.push_back({Key(1, '\\'), delay}); break;
      case 'w': ++delay; break;
      default:
        throw std::invalid_argument(std::string("unknown escape \\") + script[i] + " in the key script");
    }
  }
  return keys;
}

OffscreenConsole::OffscreenConsole(const ScreenMode& mode, std::vector<ScriptedKey> keys, double start_seconds)
    : Console(mode),
      start_(static_cast<std::int64_t>(std::floor(start_seconds * ticks_per_second)) % ticks_per_day) {
  for (auto& k : keys) keys_.push_back({std::move(k.key), ticks_for(k.delay_seconds)});
}

float OffscreenConsole::clock() {
  return clock_reading(start_ + elapsed_);
}

void OffscreenConsole::pause(float seconds) {
  if (keys_.empty()) run_out();
  // Like a real clock read again and again, the pause notices midnight: it ends there.
  const std::int64_t to_midnight = ticks_per_day - (start_ + elapsed_) % ticks_per_day;
  // With 5 ticks left before midnight, a pause of 9 advances 5. Both bounds are at least 1, so a
  // loop of pauses always makes progress.
  elapsed_ += std::min(to_midnight, std::max<std::int64_t>(1, ticks_for(static_cast<double>(seconds))));
}

std::optional<Key> OffscreenConsole::next_key(std::optional<float> timeout_seconds) {
  if (!key_waiting()) {
    if (keys_.empty() && !timeout_seconds) run_out();
    const std::int64_t timeout = timeout_seconds ? ticks_for(static_cast<double>(*timeout_seconds)) : 0;
    // A key arriving exactly at the deadline still counts as in time. Without a timeout the queue
    // cannot be empty here, since run_out() has thrown.
    if (keys_.empty() || (timeout_seconds && keys_.front().arrival > elapsed_ + timeout)) {
      elapsed_ += timeout;  // no key comes in time
      return std::nullopt;
    }
    // Jumps straight to the arrival, so the clock afterwards shows the time waited. Keys that had
    // already arrived skip this and cost no time.
    elapsed_ = keys_.front().arrival;  // wait for the key
  }
  Key key = std::move(keys_.front().key);
  keys_.pop_front();
  return key;
}

void OffscreenConsole::tone(float frequency, float ticks) { tones_.push_back({clock(), frequency, ticks}); }

void OffscreenConsole::run_out() const { throw ConsoleStop{keys_ran_out, "the keys ran out"}; }

}  // namespace mesh
