#pragma once
// The signals that stop a native program and meshshot: SIGINT, SIGTERM, and SIGHUP when its
// terminal goes. The window's signal watch and meshshot's handlers take the same ones and name
// them the same in their "stopped by" reports.
#include <signal.h>

#include <string>

namespace mesh {

inline constexpr int stop_signal_numbers[] = {SIGINT, SIGTERM, SIGHUP};

// The stop signals as a set, to block or to wait for.
sigset_t stop_signals();

// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
std::string stop_signal_name(int number);

}  // namespace mesh
