#pragma once
// The PC speaker as a square wave through SDL's audio. The sound device is open only while the
// program beeps: a tone opens it, and it is closed again once no tone has started for longer
// than the end-of-picture signal's period, so that at a prompt, while drawing and at the choice
// no sound stream is open and no audio thread runs.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace mesh::window {

class Speaker {
 public:
  using Clock = std::chrono::steady_clock;

  // `name` is the program's name, which the desktop's sound settings show for the stream.
  explicit Speaker(std::string name) : name_(std::move(name)) {}
  ~Speaker() { close(); }
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Starts a tone of `frequency` Hz for `ticks` clock ticks, opening the device if it is closed.
  // Without a sound device the tone is silent; the device is not looked for again.
  void tone(float frequency, float ticks);

  // The moment from which the open device counts as idle, to be closed; nothing while closed.
  std::optional<Clock::time_point> closes_at() const;
  // Closes the device once that moment has come.
  void close_if_idle(Clock::time_point now);
  void close();

  bool is_open() const { return device_ != 0; }
  // A sound device can be opened (it is opened and closed again if it was not open).
  bool works();

  // How long the device stays open after a tone has started: the signal's 1.5 s period, and
  // room for the one tick by which the next tone of the signal may come late.
  static constexpr auto linger = std::chrono::milliseconds(2000);

 private:
  bool open();
  static void fill(void* self, std::uint8_t* stream, int length);  // SDL's audio callback
  void fill(std::int16_t* out, std::size_t count);

  static constexpr int rate = 48000;  // a 1000 Hz square wave is then 24 samples up, 24 down
  static constexpr std::int16_t amplitude = 6000;

  std::string name_;
  std::uint32_t device_ = 0;  // SDL's audio device, 0 while closed
  bool failed_ = false;       // no device could be opened
  Clock::time_point idle_from_{};

  // Shared with the audio thread, under the device's lock.
  bool sounding_ = false;
  std::uint32_t step_ = 0;   // the frequency: the phase advances this much a sample ...
  std::uint32_t phase_ = 0;  // ... and a cycle is `rate` long
  long long samples_left_ = 0;
};

}  // namespace mesh::window
