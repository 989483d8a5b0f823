#pragma once
// The exit statuses of the programs and of meshshot, in one table. A ConsoleStop carries one of
// them (ConsoleStop::status), and the program that it stops returns it.
namespace mesh::exit_status {

inline constexpr int exited = 0;         // E at a choice; the user closed the window; --help, --version
inline constexpr int error_stop = 1;     // an error report ("Overflow"); no window, or a display that cannot
                                         // show the mode; an internal error; a file or a line not written
inline constexpr int bad_usage = 2;      // a bad command line, or a keys file that cannot be used
inline constexpr int keys_ran_out = 3;   // the offscreen console's keys ran out before the program ended
inline constexpr int signal_base = 128;  // stopped by a signal: this plus the signal's number

}  // namespace mesh::exit_status
