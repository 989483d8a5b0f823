#pragma once
// The signals that stop meshshot (SIGINT, SIGTERM, and SIGHUP when its terminal goes; on Windows
// the console's events that stand for them, see signals.h), taken so that a run stops between two
// screens' files rather than among them: the signal leaves a note, the run stops at its next step
// with that note, and a second signal, should the run not get to the note (a report line stuck on
// a full pipe), ends the process on the spot with one line. The files of a screen hold the
// signals back while they are written (HeldStopSignals, see write_whole_files), so that no
// temporary file and no part of a screen stays behind either way.
#include <memory>

namespace mesh {

// From now on, for the rest of the process, the stop signals leave their note. A wait for a keys
// file's next block ends at a stop signal too (StoppableRead).
void catch_stop_signals();

// The stop signal that came, or 0.
int stop_signal();

// With a stop signal noted: holds back any further stop signals, so that the stop's own line is
// the only one, and throws ConsoleStop{128 + the signal, "stopped by SIGTERM"} (SIGINT, SIGHUP).
void stop_if_signalled();

// From now on a write to a pipe whose reader has gone, or beyond the file size limit, fails with
// an error that the program reports, rather than ending it without a word (POSIX: SIGPIPE and
// SIGXFSZ are ignored; Windows has neither).
void report_failed_writes();

// While one lives, a stop signal ends the blocking read or open that its thread makes (a keys
// file's next block, or a named pipe's writer): the call fails, and stop_signal() tells why. (POSIX:
// the handlers do not restart calls, so it fails with EINTR; Windows: the handler cancels it.)
class StoppableRead {
 public:
  StoppableRead();
  ~StoppableRead();  // NOLINT(performance-trivially-destructible): on Windows it forgets the read
  StoppableRead(const StoppableRead&) = delete;
  StoppableRead& operator=(const StoppableRead&) = delete;
};

// Holds the stop signals back while a set of files is written, so that none comes between its
// files: one that comes meanwhile takes effect once the hold ends (with catch_stop_signals, its
// note is there to stop the run). Those held back already stay so.
class HeldStopSignals {
 public:
  HeldStopSignals();
  ~HeldStopSignals();
  HeldStopSignals(const HeldStopSignals&) = delete;
  HeldStopSignals& operator=(const HeldStopSignals&) = delete;

  // A stop signal that came while held here, or 0.
  int pending() const;

 private:
  struct Before;  // what the platform puts back when the hold ends
  std::unique_ptr<Before> before_;
};

}  // namespace mesh
