#pragma once
// Signals that end the program (SIGINT, SIGTERM, and SIGHUP when its terminal goes; on Windows
// the console's events that stand for them, see signals.h), heard without waking up now and then
// to look.
// On POSIX systems they are blocked in every thread, from before SDL starts any, and taken by a
// thread of their own; on Windows the console's events come to a handler on a thread of their own.
// Either leaves a note and wakes the window's event wait, so that whatever the program waits for
// ends at once. A second signal, should the program not get to the note, ends the process on the
// spot.
#include <atomic>
#include <memory>
#include <mutex>

namespace mesh::window {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The signal that came, or 0.
  int caught() const { return caught_.load(); }
  // Whether SDL's events are there to be woken: only between SDL's start and its end.
  void wake_events(bool on);

 private:
  // A stop signal has come (on the thread that takes them): the note, and the window's wait
  // woken; a second ends the process.
  void take(int number);

  std::mutex waking_;
  bool wake_events_ = false;
  std::atomic<int> caught_{0};

  struct Platform;  // how the platform hands the signals over (signal_watch_posix.cpp, ...)
  std::unique_ptr<Platform> platform_;
  friend void take_over_signals();  // which may set up the platform's way for the watches to come
};

// From now on, for the rest of the process, the signals that end the program reach it only
// through a signal watch: a program calls this first, so that a signal that comes while it ends,
// after its window has gone, is let pass instead of killing it without a word. SIGPIPE is
// ignored: a report written to a pipe nobody reads any more fails, and the program goes on to
// end as it was going to.
void take_over_signals();

}  // namespace mesh::window
