#pragma once
// Lines for the user on stderr that never hold the program up: a stderr that cannot take a line
// at once (a pipe that is full while its reader is alive, a terminal held with Ctrl+S) has a
// moment to take it, and otherwise the line is dropped. A program that waits for its window, its
// keys or a signal so never waits for its stderr instead.
//
// The waiting is done on a descriptor of the line's own, never by setting O_NONBLOCK on stderr
// itself: stderr's open file description is shared with the parent (a shell, a pipeline) and its
// other children, which a non-blocking description would make fail where they expect to wait.
// So a pipe, a FIFO or a terminal is opened again for each line (/proc/self/fd/N), which gives a
// non-blocking description of its own; a socket is written with MSG_DONTWAIT; a regular file is
// written as it is, at its own offset (which a new description would not share), since it never
// keeps a writer waiting; anything else is waited for with poll before each write, for the
// moment at most. Windows can write to a pipe or the console only by waiting, so there a thread
// of the line's own waits, and its write is cancelled when the moment is over.
#include <string_view>

namespace mesh {

// The most a line waits for room, in milliseconds: then it is dropped.
inline constexpr int longest_line_wait_ms = 100;

// Writes the line (its bytes as they are, the line break included) to the descriptor `fd`, in
// one write where it can, so that the lines of several writers to one pipe do not mix. What is
// not written within longest_line_wait_ms is dropped, and so is a line to a reader that has gone
// (SIGPIPE, where it is not ignored, still comes for a pipe). Only async-signal-safe calls on
// POSIX systems, and errno is kept as it was: a signal handler may call it.
void write_line(int fd, std::string_view line);

// The standard error stream's descriptor, on every platform.
inline constexpr int stderr_descriptor = 2;

// "PROGRAM: TEXT" and a line break on stderr, by write_line.
void say(std::string_view program, std::string_view text);

}  // namespace mesh
