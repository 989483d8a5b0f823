#include "console/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <stdexcept>

#include "console/palette.h"
#include "console/raised_flag.h"
#include "console/stderr_lines.h"
#include "console/window/keys.h"
#include "console/window/signal_watch.h"
#include "console/window/x11.h"

namespace mesh {

using std::chrono::steady_clock;

namespace {

constexpr auto refresh_interval = std::chrono::milliseconds(25);  // 40 times a second while drawing
// The longest single wait for events; a wait for a key that may take for ever goes on in these.
constexpr auto wait_slice = std::chrono::seconds(60);

bool window_open = false;

// The moment so many seconds from now.
steady_clock::time_point deadline_after(double seconds) {
  return steady_clock::now() + std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(seconds));
}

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
    : title_(std::move(options.title)), mode_(mode), speaker_(title_) {
  if (window_open) throw std::logic_error("only one window can be open at a time");
  const auto fail = [this](const std::string& reason) {
    close_display();
    return ConsoleStop{exit_status::error_stop, reason};
  };
  signals_ = std::make_unique<window::SignalWatch>();
  x11::take_errors(title_);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the signal watch takes SIGINT and SIGTERM
  SDL_LogSetOutputFunction(say_sdl_message, nullptr);
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The software renderer (below) draws straight into the window's memory, not through a GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Without a choice of driver, only the desktop's own: SDL would otherwise fall back on drivers
  // that show nothing, which are for tests.
  std::string displays;  // what the environment names
  if (!is_set("SDL_VIDEODRIVER")) {
    std::string drivers;
    if (is_set("DISPLAY")) {
      drivers = "x11";
      displays = std::getenv("DISPLAY");
    }
    if (is_set("WAYLAND_DISPLAY")) {
      drivers += drivers.empty() ? "wayland" : ",wayland";
      displays += (displays.empty() ? "" : " or ") + std::string(std::getenv("WAYLAND_DISPLAY"));
    }
    if (drivers.empty()) throw fail("cannot open a window: there is no display (DISPLAY is not set)");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (!displays.empty()) throw fail("cannot open a window on the display " + displays + ": " + SDL_GetError());
    throw fail(std::string("cannot open a window: ") + SDL_GetError());
  }
  signals_->wake_events(true);

  // The window stays hidden until it is certain that the program can draw in it.
  const auto [room_w, room_h] = usable_room();
  const auto [width, height] = window::default_window_size(room_w, room_h);
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) throw fail(std::string("cannot open a window: ") + SDL_GetError());
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
    throw fail(std::string("cannot find out what the display can show: ") + SDL_GetError());
  // SDL tells no depth for a display of indexed colours; the display itself does.
  int bits = static_cast<int>(SDL_BITSPERPIXEL(desktop.format));
  if (bits == 0) bits = x11::screen_depth(window_);
  const std::string shows = std::to_string(desktop.w) + "x" + std::to_string(desktop.h) +
                            (bits > 0 ? " with " + std::to_string(bits) + "-bit colour" : "");
  if (options.needs_whole_mode && (desktop.w < mode.width || desktop.h < mode.height || (bits > 0 && bits < 4))) {
    throw fail("the display cannot show " + std::to_string(mode.width) + "x" + std::to_string(mode.height) +
               " pixels with 16 colours (it shows " + shows + ")");
  }
  SDL_SetWindowMinimumSize(window_, 160, 120);
  if (options.icon != nullptr) {
    // SDL copies the pixels; the surface only lends them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<std::uint32_t*>(options.icon->pixels), options.icon->width,
                                                 options.icon->height, 32, options.icon->width * 4, 0x00FF0000u,
                                                 0x0000FF00u, 0x000000FFu, 0);
    if (icon != nullptr) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  }
  x11::watch(window_);
  // The backend scales the screen itself, so the renderer only copies the picture into the
  // window. The plain software renderer starts in a few milliseconds, where a GPU context can
  // take a tenth of a second; the others are there for a desktop without it.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr)
    throw fail("cannot draw in a window on the display, which shows " + shows + " (" + SDL_GetError() + ")");
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  window_open = true;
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
  const double fraction =
      std::clamp(std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count(), 0.0,
                 0.999999);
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

// While a picture is drawn the console shows the screen every few hundred pixels: the window is
// brought up to date every refresh interval, or less often where that takes long (a large full
// screen), so that it never takes more than a fifth of the time; keys and a closed window are
// heard meanwhile.
void WindowBackend::show(const Screen& screen, Cursor cursor) {
  screen_ = &screen;
  cursor_ = cursor;
  const auto now = steady_clock::now();
  if (now - last_present_ < refresh_ && signals_->caught() == 0) return;
  take_events();
  present();
  refresh_ = std::max<steady_clock::duration>(refresh_interval, 5 * (steady_clock::now() - now));
}

void WindowBackend::pause(float seconds) {
  const auto until =
      deadline_after(std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.001, 86400.0) : 0.001);
  take_events();
  present();
  while (steady_clock::now() < until) wait_for_events(until);
}

std::optional<Key> WindowBackend::next_key(std::optional<float> timeout_seconds) {
  take_events();
  if (std::optional<Key> key = keys_.pop()) return key;
  if (timeout_seconds && !(*timeout_seconds > 0.0f)) return std::nullopt;  // a poll

  std::optional<steady_clock::time_point> until;
  if (timeout_seconds) until = deadline_after(std::min(static_cast<double>(*timeout_seconds), 86400.0));
  present();
  for (;;) {
    if (until && steady_clock::now() >= *until) return std::nullopt;
    wait_for_events(until);
    if (std::optional<Key> key = keys_.pop()) return key;
  }
}

void WindowBackend::tone(float frequency, float ticks) { speaker_.tone(frequency, ticks); }

// Takes the window off the screen; SDL stays open until the backend goes.
void WindowBackend::destroy_window() {
  drop_texture();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
}

void WindowBackend::drop_texture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
}

void WindowBackend::end() {
  speaker_.close();
  destroy_window();
  scaler_.reset();
}

void WindowBackend::report(std::string_view report) {
  say(title_, report);  // never waited for: the window must come up to date and answer
  const RaisedFlag waiting(waiting_for_report_key_);
  take_events();
  keys_.clear();  // only a key pressed after the report counts
  report_key_pressed_ = false;
  present();
  while (!closed_ && !report_key_pressed_) wait_for_events(std::nullopt);
}

void WindowBackend::take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) handle(event);
  if (x11::window_gone()) closed_ = true;
  stop_if_asked();
}

void WindowBackend::wait_for_events(std::optional<steady_clock::time_point> until) {
  const auto now = steady_clock::now();
  auto wake = now + wait_slice;
  if (until) wake = std::min(wake, *until);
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
    throw ConsoleStop{exit_status::signal_base + number, "stopped by " + window::signal_name(number)};
  if (closed_ && !waiting_for_report_key_) throw ConsoleStop{exit_status::exited, "the window was closed"};
}

void WindowBackend::buffer_key(Key key) {
  report_key_pressed_ = true;
  keys_.push(key);
}

void WindowBackend::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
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
      drop_texture();
      redraw_all_ = true;
      break;
    case SDL_SYSWMEVENT:
      if (x11::window_destroyed(event)) closed_ = true;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = event.key.keysym;
      const bool alt = (k.mod & KMOD_ALT) != 0;
      if (k.sym == SDLK_F4 && alt) {  // a window manager would close the window on Alt+F4
        closed_ = true;
        break;
      }
      if (k.sym == SDLK_F11 || ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && alt)) {
        if (event.key.repeat == 0) toggle_fullscreen();
        break;
      }
      if (const std::optional<Key> key = window::key_without_character(k.sym, k.mod)) buffer_key(*key);
      break;
    }
    case SDL_TEXTINPUT:
      for (const char* c = event.text.text; *c != '\0'; ++c)
        if (const std::optional<Key> key = window::typed_key(*c)) buffer_key(*key);
      break;
    default:
      break;
  }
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

// The texture holds the screen scaled to the picture rectangle of the output, so that drawing a
// frame only copies it; the scaling is redone for the screen rows that changed.
void WindowBackend::fit_to_output() {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
  if (texture_ != nullptr && width == output_width_ && height == output_height_) return;
  output_width_ = width;
  output_height_ = height;
  picture_ = picture_rect(width, height);
  drop_texture();
  scaler_.reset();
  if (picture_.width <= 0 || picture_.height <= 0) return;

  // A picture larger than the renderer's textures can be: the largest texture, stretched.
  SDL_RendererInfo info{};
  texture_width_ = picture_.width;
  texture_height_ = picture_.height;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0 &&
      (texture_width_ > info.max_texture_width || texture_height_ > info.max_texture_height)) {
    const PictureRect fit = picture_rect(info.max_texture_width, info.max_texture_height);
    texture_width_ = fit.width;
    texture_height_ = fit.height;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, texture_width_,
                               texture_height_);
  if (texture_ == nullptr) return;
  const bool stretched = texture_width_ != picture_.width || texture_height_ != picture_.height;
  SDL_SetTextureScaleMode(texture_, stretched ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  scaler_.emplace(mode_.width, mode_.height, texture_width_, texture_height_, palette(mode_.colours));
  picture_pixels_.assign(static_cast<std::size_t>(texture_width_) * static_cast<std::size_t>(texture_height_), 0);
  redraw_all_ = true;
}

void WindowBackend::present() {
  last_present_ = steady_clock::now();
  if (renderer_ == nullptr || screen_ == nullptr) return;
  fit_to_output();
  if (texture_ == nullptr || !scaler_) return;

  if (redraw_all_) shown_pixels_.forget();
  const auto [first, last] = shown_pixels_.update(*screen_);
  if (first >= last && cursor_ == shown_cursor_ && !redraw_all_) return;

  if (first < last) {
    const auto [top, bottom] = scaler_->picture_rows(first, last);
    const auto pitch = static_cast<std::size_t>(texture_width_);
    std::uint32_t* rows = &picture_pixels_[static_cast<std::size_t>(top) * pitch];
    scaler_->scale(screen_->pixels(), top, bottom, rows, pitch);
    const SDL_Rect changed{0, top, texture_width_, bottom - top};
    SDL_UpdateTexture(texture_, &changed, rows, static_cast<int>(pitch * sizeof(std::uint32_t)));
  }
  shown_cursor_ = cursor_;
  redraw_all_ = false;
  draw_frame();
  SDL_RenderPresent(renderer_);
}

void WindowBackend::draw_frame() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect where{picture_.x, picture_.y, picture_.width, picture_.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &where);
  if (!shown_cursor_.visible) return;

  // The text cursor, drawn over the picture only.
  const PictureRect cursor = text_cursor_bar(mode_, picture_, shown_cursor_.row, shown_cursor_.column);
  const SDL_Rect bar{cursor.x, cursor.y, cursor.width, cursor.height};
  const Rgb ink = palette(mode_.colours)[static_cast<std::size_t>(mode_.colours - 1)];
  SDL_SetRenderDrawColor(renderer_, ink.r, ink.g, ink.b, 255);
  SDL_RenderFillRect(renderer_, &bar);
}

DisplayImage WindowBackend::shown_image() {
  present();
  DisplayImage image;
  if (renderer_ == nullptr || texture_ == nullptr) return image;
  image.width = output_width_;
  image.height = output_height_;
  image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  draw_frame();  // what was presented, drawn again to be read back
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, image.pixels.data(),
                       image.width * static_cast<int>(sizeof(std::uint32_t)));
  SDL_RenderPresent(renderer_);
  for (std::uint32_t& p : image.pixels) p &= 0x00FFFFFFu;
  return image;
}

}  // namespace mesh
