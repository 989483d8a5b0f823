#pragma once
// The signals that stop meshshot (SIGINT, SIGTERM, and SIGHUP when its terminal goes), taken so
// that a run stops between two screens' files rather than among them: the signal leaves a note,
// the run stops at its next step with that note, and a second signal, should the run not get to
// the note (a report line stuck on a full pipe), ends the process on the spot with one line.
// The files of a screen hold the signals back while they are written (see write_whole_files), so
// that no temporary file and no part of a screen stays behind either way.
namespace mesh {

// From now on, for the rest of the process, the stop signals leave their note. A wait for a key
// file's next block ends at a stop signal too.
void catch_stop_signals();

// The stop signal that came, or 0.
int stop_signal();

// With a stop signal noted: holds back any further stop signals, so that the stop's own line is
// the only one, and throws ConsoleStop{128 + the signal, "stopped by SIGTERM"} (SIGINT, SIGHUP).
void stop_if_signalled();

}  // namespace mesh
