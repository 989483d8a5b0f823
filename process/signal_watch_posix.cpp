#include "process/signal_watch.h"

#include <SDL_events.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "console/exit_status.h"
#include "process/signals_posix.h"
#include "process/stderr_lines.h"

namespace mesh::window {

namespace {

// The end a stop signal is given, for the timer's handler: only what it may touch there.
std::array<char, 256> stop_line{};  // "PROGRAM: stopped by SIGTERM\n"
std::atomic<int> stop_status{0};
std::atomic<bool> line_said{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Ends the process with the stop's status and its line, if nobody has said it yet. Only
// async-signal-safe calls: it is the handler of the grace's timer too.
[[noreturn]] void end_now() {
  if (!line_said.exchange(true)) write_line(STDERR_FILENO, stop_line.data());
  std::_Exit(stop_status.load());
}

void grace_over(int) { end_now(); }

// The timer of the grace: a signal of its own (SIGALRM) that comes to whichever thread does not
// hold it back (SDL's threads do), however the program's threads are held up.
void arm_grace() {
  itimerval grace{};
  grace.it_value.tv_sec = stop_grace_ms / 1000;
  grace.it_value.tv_usec = stop_grace_ms % 1000 * 1000;
  setitimer(ITIMER_REAL, &grace, nullptr);
}

void disarm_grace() {
  const itimerval none{};
  setitimer(ITIMER_REAL, &none, nullptr);
}

}  // namespace

struct SignalWatch::Watch {
  void watch();

  std::string program;
  std::mutex waking;
  bool wake_events = false;
  sigset_t signals = stop_signals();
  sigset_t previous{};
  std::atomic<int> caught{0};
  std::atomic<bool> stopping{false};
  std::thread thread;
};

void take_over_signals() {
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

SignalWatch::SignalWatch(std::string_view program) : watch_(std::make_unique<Watch>()) {
  watch_->program = program;
  line_said = false;
  struct sigaction on_grace {};
  on_grace.sa_handler = grace_over;
  sigemptyset(&on_grace.sa_mask);
  sigaction(SIGALRM, &on_grace, nullptr);
  pthread_sigmask(SIG_BLOCK, &watch_->signals, &watch_->previous);
  try {
    watch_->thread = std::thread([watch = watch_.get()] { watch->watch(); });
  } catch (const std::system_error& e) {
    pthread_sigmask(SIG_SETMASK, &watch_->previous, nullptr);
    throw std::system_error(e.code(), "cannot start a thread to hear the stop signals");
  }
}

SignalWatch::~SignalWatch() {
  watch_->stopping = true;
  // The watching thread waits for the stop signals, SIGTERM among them: one of them sent to it
  // alone wakes it to see that it is stopping, and ends nothing.
  pthread_kill(watch_->thread.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
  watch_->thread.join();  // a watch held up waking a display that does not answer: the grace ends it
  disarm_grace();
  pthread_sigmask(SIG_SETMASK, &watch_->previous, nullptr);
}

int SignalWatch::caught() const { return watch_->caught.load(); }

void SignalWatch::wake_events(bool on) {
  const std::lock_guard<std::mutex> lock(watch_->waking);
  watch_->wake_events = on;
}

void SignalWatch::Watch::watch() {
  for (;;) {
    int number = 0;
    if (sigwait(&signals, &number) != 0) continue;
    if (stopping) return;
    if (caught.exchange(number) != 0) end_now();  // the second: stop_line and stop_status are set
    std::snprintf(stop_line.data(), stop_line.size(), "%s: stopped by %s\n", program.c_str(),
                  stop_signal_name(number).c_str());
    stop_status = exit_status::signal_base + number;
    arm_grace();  // before the wake, which goes through the display and may never return
    const std::lock_guard<std::mutex> lock(waking);
    if (!wake_events) continue;
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  }
}

void say_stopped(std::string_view program, std::string_view report) {
  if (!line_said.exchange(true)) say(program, report);
}

}  // namespace mesh::window
