#pragma once
// Runs a build's real program on the offscreen console with keys typed ahead, and saves what the
// screen shows after each parameter entry and at each choice prompt.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "console/offscreen.h"
#include "program/run.h"

namespace mesh {

struct ShotRequest {
  const Build* build;
  std::vector<ScriptedKey> keys;
  std::filesystem::path out_dir = ".";
  double start_seconds = 43200.0;
};

// Exit statuses of a shot run.
inline constexpr int shot_exited = 0;         // E at a choice
inline constexpr int shot_error_stop = 1;     // a console error report, or a file not written
inline constexpr int shot_bad_usage = 2;
inline constexpr int shot_keys_ran_out = OffscreenConsole::keys_ran_out;

// Writes NNN-demoDD-entry.{png,txt} and NNN-demoDD.{png,txt} into the out directory, one line per
// run of a demonstration on `out`, and reports on `err`. Returns the exit status.
int take_shots(const ShotRequest& request, std::ostream& out, std::ostream& err);

// The text grid as 25 lines of 80 characters.
std::string screen_text(const Screen& screen);

}  // namespace mesh
