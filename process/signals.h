#pragma once
// The signals that stop a native program and meshshot: SIGINT, SIGTERM, and SIGHUP when its
// terminal goes. The window's signal watch and meshshot's handlers take the same ones and name
// them the same in their "stopped by" reports. Windows has no such signals; there the console's
// events stand for them, with the same names and exit statuses: Ctrl+C and Ctrl+Break for SIGINT,
// logging off and shutting down for SIGTERM, and closing the console for SIGHUP.
#include <string>

namespace mesh {

// The signals' numbers, as POSIX systems number them; a stop's exit status is 128 plus the number.
inline constexpr int interrupt_signal = 2;   // SIGINT
inline constexpr int terminate_signal = 15;  // SIGTERM
inline constexpr int hang_up_signal = 1;     // SIGHUP
inline constexpr int stop_signal_numbers[] = {interrupt_signal, terminate_signal, hang_up_signal};

// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
std::string stop_signal_name(int number);

}  // namespace mesh
