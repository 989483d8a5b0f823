#pragma once
// Runs a variant's real program on the offscreen console with keys typed ahead, and saves what the
// screen shows after each parameter entry and at each choice prompt.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "console/offscreen/offscreen.h"
#include "program/run.h"

namespace mesh {

// How a saved screen looks: the screen's own pixels only, or also the picture the window shows.
enum class ShotShape { native, display };

struct ShotRequest {
  const Variant* variant;
  std::unique_ptr<KeySource> keys;  // nullptr: no keys at all
  std::filesystem::path out_dir = ".";
  double start_seconds = 43200.0;
  // With ShotShape::display each screen is saved a second time, as NNN-demoDD[-entry]-display.png:
  // an RGB picture of display_width × display_height, the screen in its 4:3 rectangle as the
  // window of that size shows it, black around it.
  ShotShape shape = ShotShape::native;
  int display_width = default_display_width;
  int display_height = default_display_height;
  // Each picture drawn over so many seconds of the simulated clock (0: at once). With
  // animate_fps, the drawing of each picture is saved as NNN-demoDD.gif: the screen that many
  // times a second while the picture grows, then the finished picture with its choice prompt.
  float draw_seconds = 0;
  int animate_fps = 0;  // 0: no animation
  // Each picture's hidden-dots map saved beside it, as NNN-demoDD-hidden.png: an indexed picture
  // of the screen's size, 1 where the plot set a pixel, 2 where it visited a point that the
  // floating horizon left out and set no pixel there, 0 elsewhere (plot/visits.h).
  bool hidden = false;
  static constexpr int fastest_animation = 50;  // frames a second: a GIF counts hundredths

  // The window's size on a desktop of 1920×1080: every screen column two picture columns wide.
  static constexpr int default_display_width = 1280;
  static constexpr int default_display_height = 960;
  static constexpr int largest_display_side = 8192;
};

// Writes NNN-demoDD-entry.{png,txt} and NNN-demoDD.{png,txt} (and their -display.png pictures,
// the NNN-demoDD.gif of the drawing and the NNN-demoDD-hidden.png map) into the out directory, and
// NNN-demoDD-report.{png,txt} for the screen of an error report, one line per run of a demonstration on `out`, and
// reports on `err`. The files of a screen are written whole, all of them or none (see write_whole_files). A file that
// cannot be written, a line that cannot be written to `out` and a lack of memory stop the run with one line on `err`
// and exit_status::error_stop; so does a stop signal, once catch_stop_signals has been called, with
// exit_status::signal_base plus its number, between two screens' files. Returns the exit status (exit_status.h).
int take_shots(const ShotRequest& request, std::ostream& out, std::ostream& err);

// The text grid as 25 lines of 80 characters.
std::string screen_text(const Screen& screen);

}  // namespace mesh
