#pragma once
// The stop signals of signals.h as POSIX sets them, to block or to wait for.
#include <signal.h>

#include "process/signals.h"

namespace mesh {

static_assert(SIGINT == interrupt_signal && SIGTERM == terminate_signal && SIGHUP == hang_up_signal,
              "the stop signals' numbers are the system's");

sigset_t stop_signals();

}  // namespace mesh
