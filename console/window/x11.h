#pragma once
// What the window console does differently on an X11 display. X11 lets any client destroy a
// window, and Xlib ends the whole program on any protocol error unless told otherwise; a window
// destroyed under the console (as `xdotool windowclose` does) counts as closed instead.
#include <memory>
#include <string>

#include "console/screen.h"
#include "console/window/painter.h"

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

// Whether the window has indexed colour (a colour map of 256 or fewer entries, as on an 8-bit
// display): SDL's software renderer draws there without setting the colours, all black.
bool indexed_colour(SDL_Window* window);

// Whether the window is to be made again, with the screen's own visual, which SDL is now told to
// take: on a display of indexed colour SDL takes a visual of fixed colours (DirectColor), whose
// colour map the display shows only once a window manager installs it, and none may.
bool wants_screen_visual(SDL_Window* window);

// The number of bits per pixel of the display's screen, or 0 where it cannot be told (elsewhere
// than on X11).
int screen_depth(SDL_Window* window);

// Xlib's own painter of the window, for an X11 display whose colours SDL's renderers cannot draw
// in: indexed colour (an 8-bit display, which shows the mode's palette, each colour the nearest
// the display can give) or more than 8 bits a channel (a 30-bit display). Nothing elsewhere than
// on X11.
std::unique_ptr<window::Painter> image_painter(SDL_Window* window, const ScreenMode& mode);

// The event tells that the window no longer exists, or a request already failed for that reason.
bool window_destroyed(const SDL_Event& event);
bool window_gone();

}  // namespace mesh::x11
