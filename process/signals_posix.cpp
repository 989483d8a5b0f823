/*
 * Fills an initially empty sigset_t from stop_signal_numbers, so the two agree.
 */
#include "process/signals_posix.h"

namespace mesh {

sigset_t stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : stop_signal_numbers) sigaddset(&signals, number);
  return signals;
}

}  // namespace mesh
