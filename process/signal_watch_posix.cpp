#include <pthread.h>

#include <csignal>
#include <thread>

#include "process/signal_watch.h"
#include "process/signals_posix.h"

namespace mesh::window {

void take_over_signals() {
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

// A thread that waits for the blocked signals.
struct SignalWatch::Platform {
  sigset_t signals = stop_signals();
  sigset_t previous{};
  std::atomic<bool> stopping{false};
  std::thread thread;
};

SignalWatch::SignalWatch() : platform_(std::make_unique<Platform>()) {
  pthread_sigmask(SIG_BLOCK, &platform_->signals, &platform_->previous);
  platform_->thread = std::thread([this] {
    for (;;) {
      int number = 0;
      if (sigwait(&platform_->signals, &number) != 0) continue;
      if (platform_->stopping) return;
      take(number);
    }
  });
}

SignalWatch::~SignalWatch() {
  platform_->stopping = true;
  // The watching thread waits for the stop signals, SIGTERM among them: one of them sent to it
  // alone wakes it to see that it is stopping, and ends nothing.
  pthread_kill(platform_->thread.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
  platform_->thread.join();
  pthread_sigmask(SIG_SETMASK, &platform_->previous, nullptr);
}

}  // namespace mesh::window
