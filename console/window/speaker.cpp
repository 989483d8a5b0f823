#include "console/window/speaker.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "console/backend.h"
#include "console/window/desktop.h"

namespace mesh::window {

bool Speaker::open() {
  if (device_ != 0) return true;
  if (failed_) return false;
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, name_.c_str());
  quiet_sound_library();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failed_ = true;
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 960;  // 20 ms
  want.callback = &Speaker::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to the device's format
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    failed_ = true;
    return false;
  }
  sounding_ = false;
  samples_left_ = 0;
  return true;
}

void Speaker::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

bool Speaker::works() {
  const bool was_open = is_open();
  const bool opened = open();
  if (!was_open) close();
  return opened;
}

// A tone lasts the whole cycles that cover its duration, so it starts and ends at the middle
// level with half a step, never with a stray edge; a new tone while one sounds takes over at the
// same point of the cycle.
void Speaker::tone(float frequency, float ticks) {
  const bool audible = frequency >= 20.0f && frequency <= 20000.0f;
  const double seconds = ticks > 0.0f ? std::min(static_cast<double>(ticks), 65536.0) / ticks_per_second : 0.0;
  if (!(audible && seconds > 0.0)) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    samples_left_ = 0;  // silence: the cycle under way ends
    SDL_UnlockAudioDevice(device_);
    return;
  }
  const bool was_open = is_open();
  if (!open()) return;
  SDL_LockAudioDevice(device_);
  if (!sounding_) phase_ = 0;
  sounding_ = true;
  step_ = static_cast<std::uint32_t>(std::lround(frequency));
  samples_left_ = std::llround(seconds * rate);
  SDL_UnlockAudioDevice(device_);
  if (!was_open) SDL_PauseAudioDevice(device_, 0);  // the first samples are the tone's
  const auto now = Clock::now();
  idle_from_ =
      std::max(idle_from_, now + std::max<Clock::duration>(linger, std::chrono::duration_cast<Clock::duration>(
                                                                       std::chrono::duration<double>(seconds))));
}

std::optional<Speaker::Clock::time_point> Speaker::closes_at() const {
  if (device_ == 0) return std::nullopt;
  return idle_from_;
}

void Speaker::close_if_idle(Clock::time_point now) {
  if (device_ != 0 && now >= idle_from_) close();
}

void Speaker::fill(void* self, std::uint8_t* stream, int length) {
  static_cast<Speaker*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                    static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

void Speaker::fill(std::int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!sounding_) {
      out[i] = 0;
      continue;
    }
    out[i] = phase_ < rate / 2 ? amplitude : static_cast<std::int16_t>(-amplitude);
    --samples_left_;
    phase_ += step_;
    if (phase_ >= rate) {  // a cycle is complete
      phase_ -= rate;
      if (samples_left_ <= 0) sounding_ = false;
    }
  }
}

}  // namespace mesh::window
