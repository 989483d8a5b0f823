#include <dlfcn.h>

#include <cstdlib>

#include "console/window/desktop.h"

namespace mesh::window {
namespace {

bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

// X11 where DISPLAY names a display, Wayland where WAYLAND_DISPLAY does.
VideoDrivers desktop_video_drivers() {
  VideoDrivers drivers;
  if (is_set("DISPLAY")) {
    drivers.hint = "x11";
    drivers.displays = std::getenv("DISPLAY");
  }
  if (is_set("WAYLAND_DISPLAY")) {
    drivers.hint += drivers.hint.empty() ? "wayland" : ",wayland";
    drivers.displays += (drivers.displays.empty() ? "" : " or ") + std::string(std::getenv("WAYLAND_DISPLAY"));
  }
  if (drivers.hint.empty()) drivers.missing = "there is no display (DISPLAY is not set)";
  return drivers;
}

namespace {

void quiet_alsa_handler(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// On a machine without a sound card the ALSA library, which SDL tries, prints its failures on
// stderr. The library is only asked for if it is loaded.
void quiet_sound_library() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* set_handler = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler");
  if (set_handler == nullptr) return;
  const Handler quiet = quiet_alsa_handler;
  reinterpret_cast<int (*)(Handler)>(set_handler)(quiet);
}

}  // namespace mesh::window
