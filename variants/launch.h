#pragma once
// The start of the three programs: the variant's program in a window, until E ends it, the window
// is closed, a signal comes or an error report stops it.
#include "console/window/window.h"
#include "program/variant.h"

namespace mesh::variants {

// The program's icon, drawn at build time from one of its own pictures, as its desktop entry's
// (each program links its own).
extern const WindowIcon window_icon;

// Runs the program and returns its exit status:
//   0    E at a choice, or the window was closed
//   1    an error report (shown on the screen and on stderr), or no window could be opened
//   2    a command line other than --help or --version (the programs take no other)
//   129  SIGHUP (its terminal went), 130 SIGINT, 143 SIGTERM (128 plus the signal's number)
// Every stop but E and a closed window leaves one line on stderr, starting with the program's name.
int launch(const Variant& variant, int argc, char** argv);

}  // namespace mesh::variants
