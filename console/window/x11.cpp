#include "console/window/x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "process/stderr_lines.h"

namespace mesh::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xatom.h>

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

// The line is made in a buffer of its own, by the C library's bounded (and fortified) formatting:
// the process ends here.
[[noreturn]] int lost_display(Display*) {
  std::array<char, 256> line{};
  std::snprintf(line.data(), line.size(), "%s: the connection to the display was lost\n", name.c_str());
  write_line(STDERR_FILENO, line.data());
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

namespace {

::Display* display_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  return info.info.x11.display;
}

// The window ids or atoms of a property of `of`, empty if it has none.
std::vector<unsigned long> property(::Display* display, Window of, const char* property_name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, of, XInternAtom(display, property_name, False), 0, 4096, False, type, &actual,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

}  // namespace

bool window_manager_does_fullscreen(SDL_Window* window) {
  ::Display* display = display_of(window);
  if (display == nullptr) return true;
  const Window root = DefaultRootWindow(display);
  // A window manager that follows the desktop conventions names a window of its own on the root
  // window, and names it again on that window (a stale name from one that has gone does not).
  const auto check = property(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.empty()) return false;
  const auto again = property(display, static_cast<Window>(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (again.empty() || again[0] != check[0]) return false;
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  for (const unsigned long atom : property(display, root, "_NET_SUPPORTED", XA_ATOM))
    if (atom == fullscreen) return true;
  return false;
}

namespace {

bool is_indexed(const Visual* visual) { return visual->c_class != TrueColor && visual->c_class != DirectColor; }

// The window's visual, or nullptr elsewhere than on X11.
Visual* visual_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  XWindowAttributes attributes{};
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
      XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0)
    return nullptr;
  return attributes.visual;
}

}  // namespace

bool indexed_colour(SDL_Window* window) {
  const Visual* visual = visual_of(window);
  return visual != nullptr && is_indexed(visual);
}

bool wants_screen_visual(SDL_Window* window) {
  ::Display* display = display_of(window);
  Visual* visual = visual_of(window);
  if (display == nullptr || visual == nullptr) return false;
  Visual* own = DefaultVisual(display, DefaultScreen(display));
  if (visual == own || !is_indexed(own)) return false;
  std::array<char, 32> id{};
  std::snprintf(id.data(), id.size(), "0x%lx", XVisualIDFromVisual(own));
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id.data());
  return true;
}

int screen_depth(SDL_Window* window) {
  ::Display* display = display_of(window);
  return display == nullptr ? 0 : DefaultDepth(display, DefaultScreen(display));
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
bool window_manager_does_fullscreen(SDL_Window*) { return true; }
bool indexed_colour(SDL_Window*) { return false; }
bool wants_screen_visual(SDL_Window*) { return false; }
int screen_depth(SDL_Window*) { return 0; }
bool window_destroyed(const SDL_Event&) { return false; }
bool window_gone() { return false; }

#endif

}  // namespace mesh::x11
