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

// The event tells that the window no longer exists, or a request already failed for that reason.
bool window_destroyed(const SDL_Event& event);
bool window_gone();

}  // namespace mesh::x11
