// The window's picture: the screen as the presenter scales it, in the painter that each frame
// puts into the window, with the text cursor over it; and the full screen.
#include <SDL.h>

#include <algorithm>

#include "console/window/window.h"
#include "console/window/x11.h"
#include "process/signal_watch.h"

namespace mesh {

using std::chrono::steady_clock;

// While a picture is drawn the console shows the screen every few hundred pixels: the window is
// brought up to date every refresh interval, or less often where that takes long (a large full
// screen), so that it never takes more than a fifth of the time; keys and a closed window are
// heard meanwhile.
void WindowBackend::show(const Screen& screen, Cursor cursor) {
  screen_ = &screen;
  cursor_ = cursor;
  if (steady_clock::now() < next_frame() && signals_->caught() == 0) return;
  take_events();
  present();
}

// The full screen as the desktop gives it, where its window manager does; on bare X (or under a
// window manager that does not) a window without a frame that covers the display instead.
// Either way F11 again brings back the window as it was, in its place and at its size.
void WindowBackend::toggle_fullscreen() {
  if (window_ == nullptr) return;
  if (fullscreen()) {
    if (covering_) {
      SDL_SetWindowBordered(window_, SDL_TRUE);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
    }
    covering_ = false;
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display{};
    if (x11::window_manager_does_fullscreen(window_) ||
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      covering_ = true;
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    }
  }
  redraw_all_ = true;
}

bool WindowBackend::fullscreen() const {
  return window_ != nullptr && (covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
}

// The painter holds the screen scaled to the picture rectangle of the output (at most the
// largest picture, and at most the painter's largest: stretched beyond that), so that drawing a
// frame only copies it; the presenter scales again the screen rows that changed.
bool WindowBackend::fit_to_output() {
  const auto output = painter_->output_size();
  if (!output) return painter_->has_picture();
  const auto [width, height] = *output;
  const auto [largest_width, largest_height] = painter_->largest_picture(largest_picture_width, largest_picture_height);
  output_width_ = width;
  output_height_ = height;
  if (!presenter_.fit(width, height, largest_width, largest_height) && painter_->has_picture()) return true;
  painter_->drop_picture();
  if (!presenter_.has_picture()) return false;
  const PictureRect placement = presenter_.placement();
  const bool stretched = placement.width != presenter_.picture_width() || placement.height != presenter_.picture_height();
  if (!painter_->make_picture(presenter_.picture_width(), presenter_.picture_height(), stretched)) return false;
  redraw_all_ = true;
  return true;
}

void WindowBackend::picture_changed(int top, int bottom, const std::uint32_t* pixels, std::size_t pitch) {
  painter_->picture_rows(top, bottom, pixels, pitch);
}

void WindowBackend::cursor_moved(const Cursor& cursor, PictureRect bar, Rgb ink) {
  bar_visible_ = cursor.visible;
  bar_ = bar;
  ink_ = ink;
}

// A frame that takes long (a huge window) puts off the next: the frames of a drawing never take
// more than a fifth of the time.
void WindowBackend::present() {
  const auto start = steady_clock::now();
  last_present_ = start;
  if (painter_ == nullptr || screen_ == nullptr || !fit_to_output()) return;
  if (redraw_all_) presenter_.forget();
  if (!presenter_.present(*screen_, cursor_) && !redraw_all_) return;
  redraw_all_ = false;
  painter_->draw(presenter_.placement(), bar(), ink_);
  refresh_ = std::max<steady_clock::duration>(shortest_refresh, 5 * (steady_clock::now() - start));
}

DisplayImage WindowBackend::shown_image() {
  present();
  if (painter_ == nullptr || !painter_->has_picture()) return {};
  return painter_->read(presenter_.placement(), bar(), ink_);
}

}  // namespace mesh
