#include "process/stop_signals.h"

#include <windows.h>

#include <atomic>

#include "console/backend.h"
#include "console/exit_status.h"
#include "process/signals_windows.h"
#include "process/stderr_lines.h"

namespace mesh {
namespace {

// The console's events come to a handler on a thread of their own.
std::atomic<int> noted{0};
std::atomic<unsigned> events{0};       // how many have come, for the holds
std::atomic<bool> stopping{false};     // the run stops: further events are let pass
std::atomic<HANDLE> reading{nullptr};  // the thread in a StoppableRead, whose read an event ends
SRWLOCK writing_files = SRWLOCK_INIT;  // held while a set of files is written

// Ends the read the run waits in, if it waits in one: the read may be just about to start, so the
// cancel is tried until it finds the read or the read is over, for a second at most (a second
// Ctrl+C ends the process all the same).
void end_the_read() {
  for (int tries = 0; tries < 1000; ++tries) {
    const HANDLE thread = reading.load();
    if (thread == nullptr || CancelSynchronousIo(thread)) return;
    Sleep(1);
  }
}

BOOL WINAPI on_console_event(DWORD event) {
  const int number = stop_signal_of(event);
  int none = 0;
  events.fetch_add(1);
  if (noted.compare_exchange_strong(none, number)) {
    end_the_read();
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;  // the run stops at its next step
    // The system ends the process once the handler returns: it waits here while the run stops.
    Sleep(INFINITE);
  }
  if (stopping.load()) return TRUE;
  // A second event: the process ends on the spot with one line, but not while a set of files is
  // written (its hold ends once they have their names or are removed again).
  AcquireSRWLockExclusive(&writing_files);
  write_line(stderr_descriptor, "meshshot: stopped by " + stop_signal_name(number) + "\n");
  ExitProcess(static_cast<UINT>(exit_status::signal_base + number));
}

}  // namespace

void catch_stop_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

int stop_signal() { return noted.load(); }

void stop_if_signalled() {
  const int number = noted.load();
  if (number == 0) return;
  stopping = true;
  throw ConsoleStop{exit_status::signal_base + number, "stopped by " + stop_signal_name(number)};
}

// A write to a pipe whose reader has gone fails with an error there.
void report_failed_writes() {}

StoppableRead::StoppableRead() {
  HANDLE thread = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  reading = thread;
}

StoppableRead::~StoppableRead() {
  const HANDLE thread = reading.exchange(nullptr);
  if (thread != nullptr) CloseHandle(thread);
}

// The hold is the lock that a second event takes before it ends the process, and the count of
// events at its start, against which pending() tells one that came meanwhile.
struct HeldStopSignals::Before {
  unsigned events = 0;
};

HeldStopSignals::HeldStopSignals() : before_(std::make_unique<Before>()) {
  AcquireSRWLockExclusive(&writing_files);
  before_->events = events.load();
}

HeldStopSignals::~HeldStopSignals() { ReleaseSRWLockExclusive(&writing_files); }

int HeldStopSignals::pending() const { return events.load() != before_->events ? noted.load() : 0; }

}  // namespace mesh
