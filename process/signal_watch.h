#pragma once
// Signals that end the program (SIGINT, SIGTERM, and SIGHUP when its terminal goes), heard
// without waking up now and then to look.
// They are blocked in every thread, from before SDL starts any, and taken by a thread of their
// own, which leaves a note and wakes the window's event wait, so that whatever the program waits
// for ends at once. A second signal, should the program not get to the note, ends the process
// on the spot.
#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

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
  void watch();

  std::mutex waking_;
  bool wake_events_ = false;

  sigset_t signals_{};
  sigset_t previous_{};
  std::atomic<int> caught_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// From now on, for the rest of the process, the signals that end the program reach it only
// through a signal watch: a program calls this first, so that a signal that comes while it ends,
// after its window has gone, is let pass instead of killing it without a word. SIGPIPE is
// ignored: a report written to a pipe nobody reads any more fails, and the program goes on to
// end as it was going to.
void take_over_signals();

}  // namespace mesh::window
