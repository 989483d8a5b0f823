#pragma once
// The console's events that stand for the stop signals on Windows (signals.h).
#include <windows.h>

#include "process/signals.h"

namespace mesh {

// Ctrl+C and Ctrl+Break: SIGINT; closing the console: SIGHUP; logging off and shutting down:
// SIGTERM.
int stop_signal_of(DWORD console_event);

}  // namespace mesh
