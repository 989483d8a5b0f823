#include "process/signal_watch.h"

#include <SDL_events.h>
#include <pthread.h>

#include <csignal>
#include <cstdlib>

#include "console/exit_status.h"
#include "process/signals.h"

namespace mesh::window {

void take_over_signals() {
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

SignalWatch::SignalWatch() : signals_(stop_signals()) {
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  thread_ = std::thread([this] { watch(); });
}

SignalWatch::~SignalWatch() {
  stopping_ = true;
  // The watching thread waits for the stop signals, SIGTERM among them: one of them sent to it
  // alone wakes it to see that it is stopping, and ends nothing.
  pthread_kill(thread_.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
  thread_.join();
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void SignalWatch::wake_events(bool on) {
  const std::lock_guard<std::mutex> lock(waking_);
  wake_events_ = on;
}

void SignalWatch::watch() {
  for (;;) {
    int number = 0;
    if (sigwait(&signals_, &number) != 0) continue;
    if (stopping_) return;
    if (caught_.exchange(number) != 0) std::_Exit(exit_status::signal_base + number);
    const std::lock_guard<std::mutex> lock(waking_);
    if (!wake_events_) continue;
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  }
}

}  // namespace mesh::window
