#pragma once
// The keyboard of a backend and every wait of the program, written once for all backends: the
// keyboard buffer of 15 keys, a poll, a wait for a key with or without a deadline, a pause, and
// the wait for a key after an error report. A backend supplies its clock and one way to wait:
// until a key is heard or a moment comes.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/key.h"
#include "console/key_buffer.h"

namespace mesh {

class KeyboardLoop {
 public:
  // A moment on the backend's own steady clock, in its own units.
  using Moment = std::int64_t;

  // What a wait is for: a backend may tell it (the page shows it) and treats keys by it.
  enum class Wait {
    key,        // a key, with no deadline: a prompt or the choice
    key_until,  // a key or a deadline; with a deadline that has passed, a poll
    pause,      // the deadline alone: keys heard meanwhile stay in the buffer for later
    report,     // a key pressed after an error report
  };

  // The backend's side.
  class Events {
   public:
    using Moment = KeyboardLoop::Moment;
    // Now, and the moment so many seconds (0 to a day) from now.
    virtual Moment now() = 0;
    virtual Moment after(double seconds) = 0;
    // Hands the loop the keys heard (hear()) and, unless `until` has passed, first waits until a
    // key is heard (not for a pause) or `until` comes (none: no deadline); before it waits, what
    // the user sees is brought up to date. It may return sooner: the loop looks and waits again.
    // Returns whether the wait is over without a key: `until` has come, or no key can come for a
    // report (its window was closed), or the backend ends a pause sooner (see OffscreenBackend).
    // It may stop the program instead (ConsoleStop: a closed window, a signal, no keys left).
    virtual bool wait(std::optional<Moment> until, Wait why) = 0;

   protected:
    ~Events() = default;
  };

  static constexpr std::size_t buffer_keys = 15;  // keys typed further are dropped

  // `shortest_pause` is the least time a pause waits, in seconds.
  KeyboardLoop(Events& events, double shortest_pause) : events_(events), shortest_pause_(shortest_pause) {}

  // Backend::next_key: the next key in the buffer, waiting at most `timeout_seconds` (a day at
  // most) for one; 0, a negative time or not a number only looks, none waits without end.
  std::optional<Key> next_key(std::optional<float> timeout_seconds);
  // Backend::pause: waits so many seconds (from the shortest pause to a day; a time that is no
  // finite number waits the shortest pause).
  void pause(float seconds);
  // Waits for a key pressed from now on, or until no key can come.
  void wait_after_report();

  // A key heard by the backend goes into the buffer if there is room; returns whether it did.
  bool hear(Key key) { return keys_.push(key); }
  bool has_key() const { return !keys_.empty(); }

 private:
  Events& events_;
  double shortest_pause_;
  KeyBuffer<buffer_keys> keys_;
};

}  // namespace mesh
