#include <windows.h>

#include "process/signal_watch.h"
#include "process/signals_windows.h"

namespace mesh::window {
namespace {

// The console's events, on the handler's thread: the watch of the moment takes them; before there
// is one they wait for it, and after it they are let pass.
std::mutex watching;
SignalWatch* watch = nullptr;
int waiting = 0;

}  // namespace

// What the handler calls, inside the class (take is private).
struct SignalWatch::Platform {
  static BOOL WINAPI on_console_event(DWORD event) {
    const int number = stop_signal_of(event);
    {
      const std::lock_guard<std::mutex> lock(watching);
      if (watch != nullptr) {
        watch->take(number);
      } else if (waiting == 0) {
        waiting = number;
      }
    }
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    // Closing the console, logging off and shutting down end the process once the handler
    // returns: it waits here while the program ends.
    Sleep(INFINITE);
    return TRUE;
  }
};

void take_over_signals() { SetConsoleCtrlHandler(SignalWatch::Platform::on_console_event, TRUE); }

SignalWatch::SignalWatch() {
  const std::lock_guard<std::mutex> lock(watching);
  watch = this;
  if (waiting != 0) caught_ = waiting;  // the window's wait has not started: a note is enough
  waiting = 0;
}

SignalWatch::~SignalWatch() {
  const std::lock_guard<std::mutex> lock(watching);
  watch = nullptr;
}

}  // namespace mesh::window
