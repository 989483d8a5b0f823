#include "process/stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "console/backend.h"
#include "console/exit_status.h"
#include "process/signals_posix.h"
#include "process/stderr_lines.h"

namespace mesh {
namespace {

volatile std::sig_atomic_t noted = 0;

// Only async-signal-safe calls: a second signal writes its fixed line and ends the process.
void on_stop_signal(int number) {
  if (noted == 0) {
    noted = number;
    return;
  }
  const char* line = number == SIGINT    ? "meshshot: stopped by SIGINT\n"
                     : number == SIGTERM ? "meshshot: stopped by SIGTERM\n"
                                         : "meshshot: stopped by SIGHUP\n";
  write_line(STDERR_FILENO, line);  // not waited for: a full stderr may be why the run is stuck
  ::_exit(exit_status::signal_base + number);
}

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  action.sa_mask = stop_signals();  // one handler at a time
  action.sa_flags = 0;              // no SA_RESTART: a wait for a keys file's next block ends
  for (const int number : stop_signal_numbers) ::sigaction(number, &action, nullptr);
}

int stop_signal() { return noted; }

void stop_if_signalled() {
  const int number = noted;
  if (number == 0) return;
  const sigset_t signals = stop_signals();
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  throw ConsoleStop{exit_status::signal_base + number, "stopped by " + stop_signal_name(number)};
}

void report_failed_writes() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// The handlers leave calls interrupted (no SA_RESTART): nothing to do.
StoppableRead::StoppableRead() = default;
StoppableRead::~StoppableRead() = default;

// The signal mask is the hold: the stop signals are blocked meanwhile, and one that comes waits
// as pending until the mask is put back.
struct HeldStopSignals::Before {
  sigset_t mask{};
};

HeldStopSignals::HeldStopSignals() : before_(std::make_unique<Before>()) {
  const sigset_t signals = stop_signals();
  ::pthread_sigmask(SIG_BLOCK, &signals, &before_->mask);
}

HeldStopSignals::~HeldStopSignals() { ::pthread_sigmask(SIG_SETMASK, &before_->mask, nullptr); }

int HeldStopSignals::pending() const {
  sigset_t waiting;
  if (::sigpending(&waiting) != 0) return 0;
  for (const int number : stop_signal_numbers)
    if (sigismember(&waiting, number) == 1 && sigismember(&before_->mask, number) == 0) return number;
  return 0;
}

}  // namespace mesh
