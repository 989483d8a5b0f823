#pragma once
// The window backend (SDL2): the screen shown in a window at the 4:3 shape of the period
// monitor, the keyboard with its buffer of 15 keys, the speaker as a square wave, the clock of
// the day. Every wait blocks on the window's events with a timeout; closing the window or a
// SIGINT, SIGTERM or SIGHUP stops the program from whatever it waits for, and from a picture
// being drawn.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/backend.h"
#include "console/display_scale.h"
#include "console/keyboard_backend.h"
#include "console/presenter.h"
#include "console/window/speaker.h"

#include "console/window/painter.h"

struct SDL_Window;
union SDL_Event;

namespace mesh {

namespace window {
class SignalWatch;

// The window's size at start on a desktop with so much usable room (its work area, without the
// panels): the largest whole multiple of 640×480 that fits with room for a title bar (whole
// multiples keep the columns of a 640-pixel screen sharp), or on a desktop smaller than that the
// largest 4:3 rectangle that fits, at least 160×120.
std::pair<int, int> default_window_size(int usable_width, int usable_height);
}  // namespace window

// A picture for the desktop's task bar and window switcher: 0x00RRGGBB pixels, row by row.
struct WindowIcon {
  int width;
  int height;
  const std::uint32_t* pixels;
};

struct WindowOptions {
  std::string title;  // the program's name: the window's title and the start of its reports
  const WindowIcon* icon = nullptr;
  // Stop at start unless the display itself can show the screen's mode: at least its size in
  // pixels, and 16 colours.
  bool needs_whole_mode = false;
};

class WindowBackend final : public KeyboardBackend, private Presenter::Surface {
 public:
  // Opens the window for a screen of the given mode. Throws ConsoleStop{exit_status::error_stop,
  // reason} when there is no display or it cannot show the mode. One window at a time.
  WindowBackend(const ScreenMode& mode, WindowOptions options);
  ~WindowBackend() override;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  void show(const Screen& screen, Cursor cursor) override;
  float clock() override;
  double elapsed() override;
  void tone(float frequency, float ticks) override { speaker_.tone(frequency, ticks); }
  // The report goes to stderr as well, and the window stays until a key is pressed or the
  // window is closed.
  void report(std::string_view report) override;
  void end() override;

  // How often the display shows a new picture: the time a slow drawing's frames are apart.
  float frame_seconds() const;
  bool has_speaker() { return speaker_.works(); }  // a sound device can be opened
  bool speaker_open() const { return speaker_.is_open(); }
  // What the window shows now, read back from it: the whole output in pixels (on a high-density
  // display more pixels than the window has points), the screen in its 4:3 rectangle.
  DisplayImage shown_image();
  void toggle_fullscreen();  // Alt+Enter and F11: the whole display, or the window again
  bool fullscreen() const;

  // The largest picture the window scales the screen to itself, each way; a larger window
  // stretches that picture, so that the window's memory stays within bounds at any size.
  static constexpr int largest_picture_width = 4096;
  static constexpr int largest_picture_height = 3072;

 private:
  // The steps of opening the window; each throws ConsoleStop, with the display closed, when it
  // cannot be done.
  [[noreturn]] void fail(const std::string& reason);
  void choose_driver();
  void open_hidden_window();
  void check_display_shows(bool needs_whole_mode);
  void set_icon(const WindowIcon& icon);
  void make_painter();

  void close_display();
  void destroy_window();

  // KeyboardLoop::Events: the steady clock in its own ticks, and a wait on the window's events.
  Moment now() override;
  Moment after(double seconds) override;
  bool wait(std::optional<Moment> until, KeyboardLoop::Wait why) override;
  // Takes the events that have arrived, without waiting; then stops if the window was closed
  // (unless a report waits) or a signal came.
  void take_events();
  // Waits until `until` at most for an event and takes it and those after it; closes the
  // speaker on the way when it has fallen idle.
  void wait_for_events(std::chrono::steady_clock::time_point until);
  void handle(const SDL_Event& event);
  void handle_key(const SDL_Event& event);
  void stop_if_asked();

  // Presenter::Surface: the painter holds the picture, and the cursor is drawn over it.
  void picture_changed(int top, int bottom, const std::uint32_t* pixels, std::size_t pitch) override;
  void cursor_moved(const Cursor& cursor, PictureRect bar, Rgb ink) override;
  // Brings the window up to date with the screen last shown and its text cursor.
  void present();
  // When a drawing's next frame is due: a refresh interval after the last, or later after a
  // frame that took long.
  std::chrono::steady_clock::time_point next_frame() const { return last_present_ + refresh_; }
  bool fit_to_output();  // whether there is a picture to show
  std::optional<PictureRect> bar() const { return bar_visible_ ? std::optional<PictureRect>(bar_) : std::nullopt; }

  std::string title_;
  ScreenMode mode_;
  std::unique_ptr<window::SignalWatch> signals_;
  window::Speaker speaker_;
  std::string displays_;  // the displays the environment names, for the reports
  std::string shows_;     // what the display shows, for the reports
  SDL_Window* window_ = nullptr;
  std::unique_ptr<window::Painter> painter_;

  // What the program last showed: its screen (the console's own, which stands as shown until
  // the next show) and the text cursor.
  const Screen* screen_ = nullptr;
  Cursor cursor_;

  Presenter presenter_;
  int output_width_ = 0;
  int output_height_ = 0;
  bool redraw_all_ = true;  // the window has lost or changed what it shows
  PictureRect bar_;         // the text cursor over the picture, when it is visible
  Rgb ink_{};
  bool bar_visible_ = false;
  struct Placement {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Placement windowed_;     // where the window was, and its size, before the full screen
  bool covering_ = false;  // the full screen is a frameless window that covers the display
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_present_{};
  // The refresh interval: 40 times a second while drawing, less often where a frame takes long.
  static constexpr std::chrono::milliseconds shortest_refresh{25};
  std::chrono::steady_clock::duration refresh_ = shortest_refresh;

  bool closed_ = false;
  bool waiting_for_report_key_ = false;
};

}  // namespace mesh
