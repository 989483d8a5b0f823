#include "console/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <stdexcept>

#include "console/raised_flag.h"
#include "console/window/desktop.h"
#include "console/window/keys.h"
#include "console/window/x11.h"
#include "process/signal_watch.h"
#include "process/signals.h"
#include "process/stderr_lines.h"

namespace mesh {

using std::chrono::steady_clock;

namespace {

// The longest single wait for events; a wait for a key that may take for ever goes on in these.
constexpr auto wait_slice = std::chrono::seconds(60);

bool window_open = false;

// The usable room of the first display.
std::pair<int, int> usable_room() {
  SDL_Rect usable{0, 0, 1280, 1024};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) usable = {0, 0, desktop.w, desktop.h};
  }
  return {usable.w, usable.h};
}

bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::pair<int, int> window::default_window_size(int usable_width, int usable_height) {
  constexpr int title_bar = 48;
  const int room_w = usable_width;
  const int room_h = std::max(1, usable_height - title_bar);
  int n = 1;
  while (640 * (n + 1) <= room_w && 480 * (n + 1) <= room_h) ++n;
  if (640 <= room_w && 480 <= room_h) return {640 * n, 480 * n};
  const PictureRect fit = picture_rect(std::max(1, room_w), room_h);
  return {std::max(fit.width, 160), std::max(fit.height, 120)};
}

namespace {

// SDL's own messages, as SDL words them ("CRITICAL: ..."), on stderr the programs' way: never
// waited for.
void say_sdl_message(void*, int, SDL_LogPriority priority, const char* message) {
  constexpr const char* names[] = {"", "VERBOSE", "DEBUG", "INFO", "WARN", "ERROR", "CRITICAL"};
  const int at = static_cast<int>(priority);
  say(at > 0 && at < static_cast<int>(std::size(names)) ? names[at] : "SDL", message);
}

}  // namespace

WindowBackend::WindowBackend(const ScreenMode& mode, WindowOptions options)
    : KeyboardBackend(0.001), title_(std::move(options.title)), mode_(mode), speaker_(title_), presenter_(mode, *this) {
  if (window_open) throw std::logic_error("only one window can be open at a time");
  signals_ = std::make_unique<window::SignalWatch>(title_);
  x11::take_errors(title_);
  choose_driver();
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (!displays_.empty()) fail("cannot open a window on the display " + displays_ + ": " + SDL_GetError());
    fail(std::string("cannot open a window: ") + SDL_GetError());
  }
  signals_->wake_events(true);
  // The window stays hidden until it is certain that the program can draw in it.
  open_hidden_window();
  check_display_shows(options.needs_whole_mode);
  if (options.icon != nullptr) set_icon(*options.icon);
  make_painter();
  x11::watch(window_);  // the window as it stands now: a renderer may have made it again
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  window_open = true;
}

void WindowBackend::fail(const std::string& reason) {
  close_display();
  throw ConsoleStop{exit_status::error_stop, reason};
}

// Without a choice of driver, only the desktop's own: SDL would otherwise fall back on drivers
// that show nothing, which are for tests.
void WindowBackend::choose_driver() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the signal watch takes SIGINT, SIGTERM and SIGHUP
  SDL_LogSetOutputFunction(say_sdl_message, nullptr);
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The software renderer (below) draws straight into the window's memory, not through a GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (is_set("SDL_VIDEODRIVER")) return;
  const window::VideoDrivers drivers = window::desktop_video_drivers();
  if (!drivers.missing.empty()) fail("cannot open a window: " + drivers.missing);
  displays_ = drivers.displays;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.hint.c_str());
}

void WindowBackend::open_hidden_window() {
  const auto [room_w, room_h] = usable_room();
  const std::pair<int, int> size = window::default_window_size(room_w, room_h);
  const auto create = [&] {
    return SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.first, size.second,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  };
  window_ = create();
  if (window_ != nullptr && x11::wants_screen_visual(window_)) {
    SDL_DestroyWindow(window_);
    window_ = create();
  }
  if (window_ == nullptr) fail(std::string("cannot open a window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(window_, 160, 120);
}

// The display's size and colour depth, against the mode where the variant needs the whole of it.
void WindowBackend::check_display_shows(bool needs_whole_mode) {
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
    fail(std::string("cannot find out what the display can show: ") + SDL_GetError());
  // SDL tells no depth for a display of indexed colours; the display itself does.
  int bits = static_cast<int>(SDL_BITSPERPIXEL(desktop.format));
  if (bits == 0) bits = x11::screen_depth(window_);
  shows_ = std::to_string(desktop.w) + "x" + std::to_string(desktop.h) +
           (bits > 0 ? " with " + std::to_string(bits) + "-bit colour" : "");
  if (needs_whole_mode && (desktop.w < mode_.width || desktop.h < mode_.height || (bits > 0 && bits < 4))) {
    fail("the display cannot show " + std::to_string(mode_.width) + "x" + std::to_string(mode_.height) +
         " pixels with 16 colours (it shows " + shows_ + ")");
  }
}

void WindowBackend::set_icon(const WindowIcon& icon) {
  // SDL copies the pixels; the surface only lends them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(const_cast<std::uint32_t*>(icon.pixels), icon.width, icon.height, 32,
                                                  icon.width * 4, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

// The backend scales the screen itself, so the painter only copies the picture into the
// window: into the window's own surface, which starts in a few milliseconds, where a GPU context
// can take a tenth of a second, and puts on the display only what changed; SDL's plain software
// renderer where the window has no such surface. On an X11 display whose colours neither can
// draw in (indexed colour, where they draw all black, and 30-bit colour, which they refuse), Xlib
// puts the picture into the window instead; SDL's other renderers are there for a desktop that
// has none of these.
void WindowBackend::make_painter() {
  std::string failure;
  if (x11::indexed_colour(window_)) painter_ = x11::image_painter(window_, mode_);
  if (painter_ == nullptr) painter_ = window::surface_painter(window_, failure);
  if (painter_ == nullptr) painter_ = window::renderer_painter(window_, SDL_RENDERER_SOFTWARE, failure);
  if (painter_ == nullptr) painter_ = x11::image_painter(window_, mode_);
  if (painter_ == nullptr) painter_ = window::renderer_painter(window_, 0, failure);
  if (painter_ == nullptr) fail("cannot draw in a window on the display, which shows " + shows_ + " (" + failure + ")");
}

WindowBackend::~WindowBackend() { close_display(); }

// Closes whatever of the window, the speaker and SDL has been opened; a backend that failed to
// start closes the same way.
void WindowBackend::close_display() {
  speaker_.close();
  destroy_window();
  signals_->wake_events(false);
  SDL_Quit();
  x11::release();
  signals_.reset();
  window_open = false;
}

// Seconds since local midnight, in whole ticks of 1/18.2 s.
float WindowBackend::clock() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  const double fraction = std::clamp(
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count(), 0.0, 0.999999);
  std::tm local{};
  localtime_r(&whole, &local);
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  return clock_reading(static_cast<std::int64_t>(std::floor(seconds * ticks_per_second)));
}

float WindowBackend::frame_seconds() const {
  SDL_DisplayMode mode{};
  const int display = window_ != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
  if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 10 && mode.refresh_rate <= 1000)
    return 1.0f / static_cast<float>(mode.refresh_rate);
  return 1.0f / 60;  // a display that does not say
}

double WindowBackend::elapsed() { return std::chrono::duration<double>(steady_clock::now() - started_).count(); }

// Takes the window off the screen; SDL stays open until the backend goes.
void WindowBackend::destroy_window() {
  painter_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void WindowBackend::end() {
  speaker_.close();
  destroy_window();
}

void WindowBackend::report(std::string_view report) {
  say(title_, report);  // never waited for: the window must come up to date and answer
  keyboard_.wait_after_report();
}

KeyboardLoop::Moment WindowBackend::now() { return steady_clock::now().time_since_epoch().count(); }

KeyboardLoop::Moment WindowBackend::after(double seconds) {
  return (steady_clock::now() +
          std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(seconds)))
      .time_since_epoch()
      .count();
}

bool WindowBackend::wait(std::optional<Moment> until, KeyboardLoop::Wait why) {
  std::optional<RaisedFlag> reporting;  // a closed window ends the wait for a report's key
  if (why == KeyboardLoop::Wait::report) reporting.emplace(waiting_for_report_key_);
  const auto passed = [&] { return until && now() >= *until; };
  take_events();
  if (passed()) return true;
  if (why == KeyboardLoop::Wait::report && closed_) return true;              // no key can come any more
  if (why != KeyboardLoop::Wait::pause && keyboard_.has_key()) return false;  // heard just now
  auto deadline = until ? steady_clock::time_point(steady_clock::duration(*until)) : steady_clock::now() + wait_slice;
  // A slow drawing pauses every frame: it is shown at the pace of show(), and a pause waits for
  // the next frame's moment before it shows it.
  if (why != KeyboardLoop::Wait::pause || steady_clock::now() >= next_frame()) {
    present();
  } else {
    deadline = std::min(deadline, next_frame());
  }
  wait_for_events(deadline);
  return passed() || (why == KeyboardLoop::Wait::report && closed_);
}

void WindowBackend::take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) handle(event);
  if (x11::window_gone()) closed_ = true;
  stop_if_asked();
}

void WindowBackend::wait_for_events(steady_clock::time_point until) {
  const auto now = steady_clock::now();
  auto wake = std::min(until, now + wait_slice);
  if (const auto idle = speaker_.closes_at()) wake = std::min(wake, *idle);
  const auto slice = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(wake - now), std::chrono::milliseconds(1),
                                std::chrono::milliseconds(wait_slice));
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(slice.count())) == 1) handle(event);
  take_events();
  speaker_.close_if_idle(steady_clock::now());
  if (redraw_all_) present();  // the window was uncovered or changed its size meanwhile
}

void WindowBackend::stop_if_asked() {
  if (const int number = signals_->caught(); number != 0)
    throw ConsoleStop{exit_status::signal_base + number, "stopped by " + stop_signal_name(number)};
  if (closed_ && !waiting_for_report_key_) throw ConsoleStop{exit_status::exited, "the window was closed"};
}

void WindowBackend::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: redraw_all_ = true; break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (painter_ != nullptr) painter_->drop_picture();
      redraw_all_ = true;
      break;
    case SDL_SYSWMEVENT:
      if (x11::window_destroyed(event)) closed_ = true;
      break;
    case SDL_KEYDOWN: handle_key(event); break;
    case SDL_TEXTINPUT:
      for (const char* c = event.text.text; *c != '\0'; ++c)
        if (const std::optional<Key> key = window::typed_key(*c)) keyboard_.hear(*key);
      break;
    default: break;
  }
}

void WindowBackend::handle_key(const SDL_Event& event) {
  const SDL_Keysym& k = event.key.keysym;
  const bool alt = (k.mod & KMOD_ALT) != 0;
  if (k.sym == SDLK_F4 && alt) {  // a window manager would close the window on Alt+F4
    closed_ = true;
  } else if (k.sym == SDLK_F11 || ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && alt)) {
    if (event.key.repeat == 0) toggle_fullscreen();
  } else if (const std::optional<Key> key = window::key_without_character(k.sym, k.mod)) {
    keyboard_.hear(*key);
  }
}

}  // namespace mesh
