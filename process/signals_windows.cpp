/*
 * Turns a console event into a stop signal's number: closing gives 1, and unlisted events fall to
 * 15.
 */
#include "process/signals_windows.h"

namespace mesh {

int stop_signal_of(DWORD console_event) {
  switch (console_event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return interrupt_signal;
    case CTRL_CLOSE_EVENT: return hang_up_signal;
    default: return terminate_signal;  // CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT
  }
}

}  // namespace mesh
