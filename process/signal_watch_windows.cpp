#include <windows.h>

#include <SDL_events.h>

#include <atomic>
#include <mutex>
#include <string>
#include <system_error>

#include "console/exit_status.h"
#include "process/signal_watch.h"
#include "process/signals_windows.h"
#include "process/stderr_lines.h"

namespace mesh::window {

namespace {

// The stop's line and status once one has come, and whether the line has been said.
std::mutex stop_lock;
std::string stop_line;  // "PROGRAM: stopped by SIGINT\n"
std::atomic<int> stop_status{0};
std::atomic<bool> line_said{false};

[[noreturn]] void end_now() {
  {
    const std::lock_guard<std::mutex> lock(stop_lock);
    if (!line_said.exchange(true)) write_line(stderr_descriptor, stop_line);
  }
  ExitProcess(static_cast<UINT>(stop_status.load()));
}

}  // namespace

// The console's events come to a handler on a thread of their own, which is the watch: it takes
// them for the watch of the moment (before there is one they wait for it, after it they are let
// pass), and itself waits out the grace.
struct SignalWatch::Watch {
  void take(int number);

  std::string program;
  std::mutex waking;
  bool wake_events = false;
  std::atomic<int> caught{0};
};

namespace {

std::mutex watching;
SignalWatch::Watch* current = nullptr;
int waiting = 0;  // an event before the first watch

BOOL WINAPI on_console_event(DWORD event) {
  const int number = stop_signal_of(event);
  {
    const std::lock_guard<std::mutex> lock(watching);
    if (current == nullptr) {
      if (waiting == 0) waiting = number;
      return TRUE;  // no window yet, or no more: the program ends as it is going to
    }
    current->take(number);
  }
  // The program has the grace to end its own way; then the process ends here. (Closing the
  // console, logging off and shutting down end it anyway once the handler returns.)
  Sleep(stop_grace_ms);
  end_now();
}

}  // namespace

void SignalWatch::Watch::take(int number) {
  if (caught.exchange(number) != 0) end_now();  // the second: the line and status are set
  {
    const std::lock_guard<std::mutex> lock(stop_lock);
    stop_line = program + ": stopped by " + stop_signal_name(number) + "\n";
  }
  stop_status = exit_status::signal_base + number;
  const std::lock_guard<std::mutex> lock(waking);
  if (!wake_events) return;
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

void take_over_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

SignalWatch::SignalWatch(std::string_view program) : watch_(std::make_unique<Watch>()) {
  watch_->program = program;
  line_said = false;
  const std::lock_guard<std::mutex> lock(watching);
  current = watch_.get();
  if (waiting != 0) watch_->take(waiting);  // its wait has not started: the note is enough
  waiting = 0;
}

SignalWatch::~SignalWatch() {
  const std::lock_guard<std::mutex> lock(watching);
  current = nullptr;
}

int SignalWatch::caught() const { return watch_->caught.load(); }

void SignalWatch::wake_events(bool on) {
  const std::lock_guard<std::mutex> lock(watch_->waking);
  watch_->wake_events = on;
}

void say_stopped(std::string_view program, std::string_view report) {
  const std::lock_guard<std::mutex> lock(stop_lock);
  if (!line_said.exchange(true)) say(program, report);
}

}  // namespace mesh::window
