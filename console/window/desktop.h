#pragma once
// What the window console does in its own way on each desktop platform (desktop_linux.cpp,
// desktop_windows.cpp): which of SDL's video drivers it asks for, and keeping the sound library
// quiet.
#include <string>

namespace mesh::window {

struct VideoDrivers {
  std::string hint;      // for SDL's video driver hint; empty: SDL's own choice
  std::string displays;  // the displays they go to, for the reports ("" where there is no such name)
  std::string missing;   // why there is no display at all, or empty
};

// The desktop's own video drivers, never the ones that show nothing, which are for tests.
VideoDrivers desktop_video_drivers();

// Keeps the sound library's own reports of a missing sound card off stderr: the program goes on
// silently instead.
void quiet_sound_library();

}  // namespace mesh::window
