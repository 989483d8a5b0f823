/*
 * Notes the first stop signal and, where allowed, wakes SDL's event wait; a second signal exits.
 */
#include "process/signal_watch.h"

#include <SDL_events.h>

#include <cstdlib>

#include "console/exit_status.h"

namespace mesh::window {

void SignalWatch::wake_events(bool on) {
  const std::lock_guard<std::mutex> lock(waking_);
  wake_events_ = on;
}

void SignalWatch::take(int number) {
  // Runs before the lock, so a held waking_ cannot delay the second signal's exit.
  if (caught_.exchange(number) != 0) std::_Exit(exit_status::signal_base + number);
  const std::lock_guard<std::mutex> lock(waking_);
  if (!wake_events_) return;
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

}  // namespace mesh::window
