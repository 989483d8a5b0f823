/*
 * Maps a signal's number to its report name; an unlisted 9 gives "signal 9".
 */
#include "process/signals.h"

namespace mesh {

std::string stop_signal_name(int number) {
  switch (number) {
    case interrupt_signal: return "SIGINT";
    case terminate_signal: return "SIGTERM";
    case hang_up_signal: return "SIGHUP";
    default: return "signal " + std::to_string(number);
  }
}

}  // namespace mesh
