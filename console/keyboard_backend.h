#pragma once
// A backend whose keys and pauses are the keyboard loop's (console/keyboard_loop.h): it owns the
// loop, hands it the keys it hears, and supplies the loop's clock and its one way to wait besides
// the rest of Backend (show, the clock of the day, a tone, a report, the end).
#include <optional>

#include "console/backend.h"
#include "console/keyboard_loop.h"

namespace mesh {

class KeyboardBackend : public Backend, protected KeyboardLoop::Events {
 public:
  std::optional<Key> next_key(std::optional<float> timeout_seconds) override {
    return keyboard_.next_key(timeout_seconds);
  }
  void pause(float seconds) override { keyboard_.pause(seconds); }

 protected:
  // `shortest_pause` is the least time a pause waits, in seconds.
  explicit KeyboardBackend(double shortest_pause) : keyboard_(*this, shortest_pause) {}

  KeyboardLoop keyboard_;
};

}  // namespace mesh
