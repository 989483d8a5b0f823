#pragma once
// Signals that end a window program (SIGINT, SIGTERM, and SIGHUP when its terminal goes; on
// Windows the console's events that stand for them, see signals.h), heard without waking up now
// and then to look.
// They are blocked in every thread, from before SDL starts any, and taken by a watch of their
// own (on Windows the console's events come to a handler on a thread of their own, which is the
// watch), which leaves a note and wakes the window's event wait, so that whatever the program
// waits for ends at once.
// Whatever the display does meanwhile, one signal ends the process within stop_grace_ms: a
// display that has stopped answering holds up the program's wait and its way out (taking the
// window down waits for the server), and one that never completes the connection holds up its
// start. If the program has not ended by then, the watch ends it itself, with the signal's own
// status (128 plus its number) and the stop's one line, unless the program has said it already.
// A second signal ends the process at once, the same way.
#include <memory>
#include <string>
#include <string_view>

namespace mesh::window {

// How long after a stop signal the program may take to end on its own way.
inline constexpr int stop_grace_ms = 500;

class SignalWatch {
 public:
  // `program` starts the stop's line. Throws std::system_error when the watch cannot be started
  // (no thread can be made: a limit on processes or on memory).
  explicit SignalWatch(std::string_view program);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The signal that came, or 0.
  int caught() const;
  // Whether SDL's events are there to be woken: only between SDL's start and its end.
  void wake_events(bool on);

  struct Watch;

 private:
  std::unique_ptr<Watch> watch_;
};

// From now on, for the rest of the process, the signals that end the program reach it only
// through a signal watch: a program calls this first, so that a signal that comes while it ends,
// after its window has gone, is let pass instead of killing it without a word. SIGPIPE is
// ignored: a report written to a pipe nobody reads any more fails, and the program goes on to
// end as it was going to.
void take_over_signals();

// Says the stop's line, "PROGRAM: stopped by SIGTERM", on stderr, unless the watch has said it
// already as it ended the process: the line comes once.
void say_stopped(std::string_view program, std::string_view report);

}  // namespace mesh::window
