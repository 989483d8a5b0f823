#include "console/window/x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

namespace mesh::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

Window watched = 0;
bool gone = false;
std::string name;
XErrorHandler previous_error = nullptr;
XIOErrorHandler previous_io_error = nullptr;
bool guarding = false;

// Errors are noted, never fatal: the one expected is a request for a window another client has
// destroyed.
int note_error(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->resourceid == watched) gone = true;
  return 0;
}

[[noreturn]] int lost_display(Display*) {
  std::fprintf(stderr, "%s: the connection to the display was lost\n", name.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void take_errors(const std::string& program) {
  if (guarding) return;
  name = program;
  gone = false;
  previous_error = XSetErrorHandler(note_error);
  previous_io_error = XSetIOErrorHandler(lost_display);
  guarding = true;
}

void watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  watched = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void release() {
  if (!guarding) return;
  XSetErrorHandler(previous_error);
  XSetIOErrorHandler(previous_io_error);
  guarding = false;
  watched = 0;
}

bool window_destroyed(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == watched) gone = true;
  return gone;
}

bool window_gone() { return watched != 0 && gone; }

#else

void take_errors(const std::string&) {}
void watch(SDL_Window*) {}
void release() {}
bool window_destroyed(const SDL_Event&) { return false; }
bool window_gone() { return false; }

#endif

}  // namespace mesh::x11
