#pragma once
// Keys played into the program ahead of the keyboard, and the keys the program has taken in the
// key script's notation (console/key_script.h): how the web page brings whoever opens a link to
// the screen it was made on, and what the link holds.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace mesh {

// A backend in front of another that gives the program the keys to replay first, one at a time,
// as fast as the program asks for them, and tells of every key the program takes. While replayed
// keys are left no tone sounds and a pause takes no time (the clock runs ahead by the pauses
// skipped), so the screens passed on the way are neither waited for nor heard; the keyboard
// buffer is not used for them, so that no replayed key is lost. From the moment the last one is
// taken every call goes to the backend behind, and the clock is that backend's again.
class ReplayBackend final : public Backend {
 public:
  // `taken` is told the notation of each key the program takes, replayed or typed.
  ReplayBackend(Backend& backend, std::vector<Key> replay, std::function<void(std::string_view)> taken = {});

  // Replayed keys are left for the program to take.
  bool replaying() const { return next_ < replay_.size(); }

  void show(const Screen& screen, Cursor cursor) override { backend_.show(screen, cursor); }
  std::optional<Key> next_key(std::optional<float> timeout_seconds) override;
  float clock() override;
  double elapsed() override { return backend_.elapsed(); }
  void pause(float seconds) override;
  void tone(float frequency, float ticks) override;
  // An error report ends the replay: the keys after it would have gone to no program.
  void report(std::string_view report) override;
  void end() override { backend_.end(); }

 private:
  void finish_replay();

  Backend& backend_;
  std::vector<Key> replay_;
  std::size_t next_ = 0;
  std::function<void(std::string_view)> taken_;
  std::int64_t skipped_ticks_ = 0;  // the pauses skipped while replaying, in whole ticks
};

}  // namespace mesh
