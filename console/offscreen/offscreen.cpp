#include "console/offscreen/offscreen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mesh {

std::vector<ScriptedKey> parse_key_script(std::string_view script) {
  std::vector<ScriptedKey> keys;
  int delay = 0;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '\\') {
      keys.push_back({Key{script[i]}, delay});
      continue;
    }
    if (++i == script.size()) throw std::invalid_argument("the key script ends in a lone backslash");
    switch (script[i]) {
      case 'n': keys.push_back({keys::enter, delay}); break;
      case 'e': keys.push_back({keys::escape, delay}); break;
      case 'b': keys.push_back({keys::backspace, delay}); break;
      case 'l': keys.push_back({keys::left, delay}); break;
      case 'u': keys.push_back({keys::up, delay}); break;
      case '\\': keys.push_back({Key{'\\'}, delay}); break;
      case 'w': ++delay; break;
      default:
        throw std::invalid_argument(std::string("unknown escape \\") + script[i] + " in the key script");
    }
  }
  return keys;
}

// Whole steps covering the time, at least the time itself (a hair's tolerance for the rounding of
// the float seconds).
std::int64_t OffscreenBackend::steps_for(double seconds) {
  return static_cast<std::int64_t>(std::ceil(seconds * ticks_per_second * steps_per_tick - 1e-6));
}

OffscreenBackend::OffscreenBackend(std::vector<ScriptedKey> keys, double start_seconds)
    : keys_(std::move(keys)),
      start_(static_cast<std::int64_t>(std::floor(start_seconds * ticks_per_second)) % ticks_per_day *
             steps_per_tick) {}

float OffscreenBackend::clock() { return clock_reading((start_ + elapsed_) / steps_per_tick); }

void OffscreenBackend::pause(float seconds) {
  constexpr std::int64_t steps_per_day = ticks_per_day * steps_per_tick;
  const std::int64_t to_midnight = steps_per_day - (start_ + elapsed_) % steps_per_day;
  elapsed_ += std::min(to_midnight, std::max<std::int64_t>(1, steps_for(static_cast<double>(seconds))));
}

std::optional<Key> OffscreenBackend::next_key(std::optional<float> timeout_seconds) {
  if (!key_waiting()) {
    if (keys_left() == 0) run_out();
    const std::int64_t timeout = timeout_seconds ? std::max<std::int64_t>(0, steps_for(static_cast<double>(*timeout_seconds))) : 0;
    if (keys_left() == 0 || (timeout_seconds && arrival(keys_[next_]) > elapsed_ + timeout)) {
      elapsed_ += timeout;  // no key comes in time
      return std::nullopt;
    }
    elapsed_ = arrival(keys_[next_]);  // wait for the key
  }
  return keys_[next_++].key;
}

void OffscreenBackend::tone(float frequency, float ticks) { tones_.push_back({clock(), frequency, ticks}); }

void OffscreenBackend::run_out() const { throw ConsoleStop{keys_ran_out, "the keys ran out"}; }

}  // namespace mesh
