#include "console/window/desktop.h"

namespace mesh::window {

// The desktop is the one SDL's windows driver draws on; there is no display to name.
VideoDrivers desktop_video_drivers() { return {"windows", "", ""}; }

// SDL's Windows sound drivers (WASAPI, DirectSound, winmm) report nothing on their own.
void quiet_sound_library() {}

}  // namespace mesh::window
