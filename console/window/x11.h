#pragma once
// What the window console does differently on an X11 display. X11 lets any client destroy a
// window, and Xlib ends the whole program on any protocol error unless told otherwise; a window
// destroyed under the console (as `xdotool windowclose` does) counts as closed instead.
#include <string>

struct SDL_Window;
union SDL_Event;

namespace mesh::x11 {

// Takes over Xlib's error handling until release (X11 only; elsewhere nothing). It must come
// before SDL opens the display, so that SDL, which puts back the handler it found when it closes
// the display, puts back this one. `program` starts the one line that reports a lost connection
// to the display, after which Xlib allows no way on but to end the process (status 1).
void take_errors(const std::string& program);
// From now on, the window's destruction by another client counts as its closing.
void watch(SDL_Window* window);
void release();

// Whether the desktop's window manager takes a window to the full screen when asked (it says it
// supports _NET_WM_STATE_FULLSCREEN). Bare X, without a window manager, or with one that does not,
// leaves the window as it was; elsewhere than on X11 this says yes and the desktop decides.
bool window_manager_does_fullscreen(SDL_Window* window);

// The number of bits per pixel of the display's screen, or 0 where it cannot be told (elsewhere
// than on X11).
int screen_depth(SDL_Window* window);

// The event tells that the window no longer exists, or a request already failed for that reason.
bool window_destroyed(const SDL_Event& event);
bool window_gone();

}  // namespace mesh::x11
