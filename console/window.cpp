#include "console/window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "console/palette.h"
#include "console/window_x11.h"

namespace mesh {

using std::chrono::steady_clock;

namespace {

constexpr auto refresh_interval = std::chrono::milliseconds(25);  // 40 times a second while drawing
// The longest single wait for events; a wait for a key that may take for ever goes on in these.
constexpr auto wait_slice = std::chrono::seconds(60);

bool console_open = false;

// The moment so many seconds from now.
steady_clock::time_point deadline_after(double seconds) {
  return steady_clock::now() + std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(seconds));
}

std::string signal_name(int number) {
  switch (number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "signal " + std::to_string(number);
  }
}

// --- Keys ----------------------------------------------------------------------------------------
Key scan_code(char code) { return std::string{'\0', code}; }

// The key the keyboard buffer receives for a key press without a character; nothing for the keys
// whose characters come as text, and for keys this keyboard does not have.
std::optional<Key> key_without_character(SDL_Keycode key, Uint16 modifiers) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keys::enter;
    case SDLK_ESCAPE: return keys::escape;
    case SDLK_BACKSPACE: return keys::backspace;
    case SDLK_TAB: return keys::tab;
    case SDLK_UP: return keys::up;
    case SDLK_DOWN: return keys::down;
    case SDLK_LEFT: return keys::left;
    case SDLK_RIGHT: return keys::right;
    case SDLK_HOME: return scan_code('G');
    case SDLK_END: return scan_code('O');
    case SDLK_PAGEUP: return scan_code('I');
    case SDLK_PAGEDOWN: return scan_code('Q');
    case SDLK_INSERT: return scan_code('R');
    case SDLK_DELETE: return scan_code('S');
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return scan_code(static_cast<char>(';' + (key - SDLK_F1)));
  // Without Num Lock the keypad is the cursor pad; with it, its digits come as text.
  if ((modifiers & KMOD_NUM) == 0) {
    switch (key) {
      case SDLK_KP_8: return keys::up;
      case SDLK_KP_2: return keys::down;
      case SDLK_KP_4: return keys::left;
      case SDLK_KP_6: return keys::right;
      case SDLK_KP_7: return scan_code('G');
      case SDLK_KP_1: return scan_code('O');
      case SDLK_KP_9: return scan_code('I');
      case SDLK_KP_3: return scan_code('Q');
      case SDLK_KP_0: return scan_code('R');
      case SDLK_KP_PERIOD: return scan_code('S');
      default: break;
    }
  }
  return std::nullopt;
}

// --- Sound -----------------------------------------------------------------------------------------
// On a machine without a sound card the ALSA library, which SDL tries, prints its failures on
// stderr; the console goes on silently instead. The library is only asked for if it is loaded.
void quiet_alsa_handler(const char*, int, const char*, int, const char*, ...) {}
void silence_alsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* set_handler = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler");
  if (set_handler == nullptr) return;
  const Handler quiet = quiet_alsa_handler;
  reinterpret_cast<int (*)(Handler)>(set_handler)(quiet);
}

// --- Window size ---------------------------------------------------------------------------------
// A comfortable size: the largest whole multiple of 640×480 that fits on the desktop with room for
// a title bar (whole multiples keep the columns of a 640-pixel screen sharp), or less than 640×480
// on a desktop smaller than that.
std::pair<int, int> default_window_size() {
  constexpr int title_bar = 48;
  SDL_Rect usable{0, 0, 1280, 1024};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) usable = {0, 0, desktop.w, desktop.h};
  }
  const int room_w = usable.w;
  const int room_h = std::max(1, usable.h - title_bar);
  int n = 1;
  while (640 * (n + 1) <= room_w && 480 * (n + 1) <= room_h) ++n;
  if (640 <= room_w && 480 <= room_h) return {640 * n, 480 * n};
  const PictureRect fit = picture_rect(std::max(1, room_w), room_h);
  return {std::max(fit.width, 160), std::max(fit.height, 120)};
}

}  // namespace

// --- Signals -----------------------------------------------------------------------------------
// SIGINT and SIGTERM are blocked in every thread (from before SDL starts any) and taken by a
// thread of their own, which leaves a note for the console and wakes its event wait, so that a
// wait ends at once without waking up now and then to look. A second signal, should the program
// not get to the note, ends the process on the spot.
class SignalWatch {
 public:
  SignalWatch() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
    thread_ = std::thread([this] { watch(); });
  }
  ~SignalWatch() {
    stopping_ = true;
    pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  int caught() const { return caught_.load(); }
  // Whether SDL's events are there to be woken: only between SDL's start and its end.
  void wake_events(bool on) {
    const std::lock_guard<std::mutex> lock(waking_);
    wake_events_ = on;
  }

 private:
  void watch() {
    for (;;) {
      int number = 0;
      if (sigwait(&signals_, &number) != 0) continue;
      if (stopping_) return;
      if (caught_.exchange(number) != 0) std::_Exit(128 + number);
      const std::lock_guard<std::mutex> lock(waking_);
      if (!wake_events_) continue;
      SDL_Event wake{};
      wake.type = SDL_USEREVENT;
      SDL_PushEvent(&wake);
    }
  }

  std::mutex waking_;
  bool wake_events_ = false;

  sigset_t signals_{};
  sigset_t previous_{};
  std::atomic<int> caught_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// --- The speaker -----------------------------------------------------------------------------------
// A square wave between +amplitude and −amplitude. A tone lasts the whole cycles that cover its
// duration, so it starts and ends at the middle level with half a step, never with a stray edge;
// a new tone while one sounds takes over at the same point of the cycle.
class WindowSpeaker {
 public:
  WindowSpeaker(const std::string& name) {
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, name.c_str());
    silence_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 960;  // 20 ms
    want.callback = &WindowSpeaker::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to the device's format
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    SDL_PauseAudioDevice(device_, 0);
  }
  ~WindowSpeaker() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  WindowSpeaker(const WindowSpeaker&) = delete;
  WindowSpeaker& operator=(const WindowSpeaker&) = delete;

  bool works() const { return device_ != 0; }

  void tone(float frequency, float ticks) {
    if (device_ == 0) return;
    const bool audible = frequency >= 20.0f && frequency <= 20000.0f;
    const double seconds = ticks > 0.0f ? std::min(static_cast<double>(ticks), 65536.0) / ticks_per_second : 0.0;
    SDL_LockAudioDevice(device_);
    if (audible && seconds > 0.0) {
      if (!sounding_) phase_ = 0;
      sounding_ = true;
      step_ = static_cast<std::uint32_t>(std::lround(frequency));
      samples_left_ = std::llround(seconds * rate);
    } else {
      samples_left_ = 0;  // silence: the cycle under way ends
    }
    SDL_UnlockAudioDevice(device_);
  }

 private:
  static constexpr int rate = 48000;
  static constexpr std::int16_t amplitude = 6000;

  static void SDLCALL fill(void* self, Uint8* stream, int length) {
    static_cast<WindowSpeaker*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                            static_cast<std::size_t>(length) / sizeof(std::int16_t));
  }
  void fill(std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!sounding_) {
        out[i] = 0;
        continue;
      }
      out[i] = phase_ < rate / 2 ? amplitude : static_cast<std::int16_t>(-amplitude);
      --samples_left_;
      phase_ += step_;
      if (phase_ >= rate) {  // a cycle is complete
        phase_ -= rate;
        if (samples_left_ <= 0) sounding_ = false;
      }
    }
  }

  SDL_AudioDeviceID device_ = 0;
  // Shared with the audio thread, under the device's lock.
  bool sounding_ = false;
  std::uint32_t step_ = 0;   // the frequency: the phase advances this much a sample ...
  std::uint32_t phase_ = 0;  // ... and a cycle is `rate` long
  long long samples_left_ = 0;
};

// --- The window console ------------------------------------------------------------------------------
WindowConsole::WindowConsole(const ScreenMode& mode, WindowOptions options)
    : Console(mode), title_(std::move(options.title)) {
  if (console_open) throw std::logic_error("only one window console can be open at a time");
  const auto fail = [this](const std::string& reason) {
    close_display();
    return ConsoleStop{no_window_status, reason};
  };
  signals_ = std::make_unique<SignalWatch>();
  x11::take_errors(title_);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the console catches SIGINT and SIGTERM itself
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The software renderer (below) draws straight into the window's memory, not through a GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Without a choice of driver, only the desktop's own: SDL would otherwise fall back on drivers
  // that show nothing, which are for tests.
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  std::string displays;  // what the environment names
  if (!set("SDL_VIDEODRIVER")) {
    std::string drivers;
    if (set("DISPLAY")) {
      drivers = "x11";
      displays = std::getenv("DISPLAY");
    }
    if (set("WAYLAND_DISPLAY")) {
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

  if (options.needs_whole_mode) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
      throw fail(std::string("cannot find out what the display can show: ") + SDL_GetError());
    const int bits = static_cast<int>(SDL_BITSPERPIXEL(desktop.format));
    if (desktop.w < mode.width || desktop.h < mode.height || bits < 4) {
      throw fail("the display cannot show " + std::to_string(mode.width) + "x" + std::to_string(mode.height) +
                 " pixels with 16 colours (it shows " + std::to_string(desktop.w) + "x" +
                 std::to_string(desktop.h) + " with " + std::to_string(bits) + "-bit colour)");
    }
  }

  const auto [width, height] = default_window_size();
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) throw fail(std::string("cannot open a window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(window_, 160, 120);
  x11::watch(window_);
  // The console scales the screen itself, so the renderer only copies the picture into the window.
  // The plain software renderer starts in a few milliseconds, where a GPU context can take a tenth
  // of a second; the others are there for a desktop without it.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) throw fail(std::string("cannot draw in the window: ") + SDL_GetError());
  SDL_StartTextInput();

  console_open = true;
  screen().set_drawing_watcher(this);
}

WindowConsole::~WindowConsole() { close_display(); }

// Closes whatever of the window, the speaker and SDL has been opened; a console that failed to
// start closes the same way.
void WindowConsole::close_display() {
  screen().set_drawing_watcher(nullptr);
  speaker_.reset();
  destroy_window();
  signals_->wake_events(false);
  SDL_Quit();
  x11::release();
  signals_.reset();
  console_open = false;
}

// Opening the sound device can take a tenth of a second (longer than the window), so it waits
// until the first prompt is on the screen: the first wait or the first tone opens it.
WindowSpeaker& WindowConsole::speaker() {
  if (!speaker_) speaker_ = std::make_unique<WindowSpeaker>(title_);
  return *speaker_;
}

bool WindowConsole::has_speaker() { return speaker().works(); }

// Seconds since local midnight, in whole ticks of 1/18.2 s.
float WindowConsole::clock() {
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

void WindowConsole::pause(float seconds) {
  const auto until =
      deadline_after(std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.001, 86400.0) : 0.001);
  take_events();
  present();
  speaker();
  for (auto now = steady_clock::now(); now < until; now = steady_clock::now()) wait_for_events(until - now);
}

std::optional<Key> WindowConsole::next_key(std::optional<float> timeout_seconds) {
  const auto pop = [this] {
    Key key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  };
  take_events();
  if (!keys_.empty()) return pop();
  if (timeout_seconds && !(*timeout_seconds > 0.0f)) return std::nullopt;  // a poll

  std::optional<steady_clock::time_point> until;
  if (timeout_seconds) until = deadline_after(std::min(static_cast<double>(*timeout_seconds), 86400.0));
  present();
  speaker();
  for (;;) {
    const auto now = steady_clock::now();
    if (until && now >= *until) return std::nullopt;
    wait_for_events(until ? *until - now : steady_clock::duration(wait_slice));
    if (!keys_.empty()) return pop();
  }
}

void WindowConsole::tone(float frequency, float ticks) { speaker().tone(frequency, ticks); }

void WindowConsole::show() { present_if_due(); }

// Takes the window off the screen; SDL stays open, for the speaker and the end of the program.
void WindowConsole::destroy_window() {
  drop_texture();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
}

void WindowConsole::drop_texture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
}

void WindowConsole::end() {
  destroy_window();
  scaler_.reset();
}

void WindowConsole::report_shown(std::string_view report) {
  std::cerr << title_ << ": " << report << std::endl;
  const RaisedFlag waiting(waiting_for_report_key_);
  take_events();
  keys_.clear();  // only a key pressed after the report counts
  report_key_pressed_ = false;
  present();
  while (!closed_ && !report_key_pressed_) wait_for_events(wait_slice);
}

// While a picture is drawn: the window is brought up to date every refresh interval, or less
// often where that takes long (a large full screen), so that it never takes more than a fifth of
// the time; keys and a closed window are heard meanwhile.
void WindowConsole::drawing() {
  const auto now = steady_clock::now();
  if (now - last_present_ < drawing_refresh_ && signals_->caught() == 0) return;
  take_events();
  present();
  drawing_refresh_ = std::max<steady_clock::duration>(refresh_interval, 5 * (steady_clock::now() - now));
}

void WindowConsole::take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) handle(event);
  if (x11::window_gone()) closed_ = true;
  stop_if_asked();
}

void WindowConsole::wait_for_events(steady_clock::duration timeout) {
  const auto slice = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(timeout), std::chrono::milliseconds(1),
                                std::chrono::milliseconds(wait_slice));
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(slice.count())) == 1) handle(event);
  take_events();
  if (redraw_all_) present();  // the window was uncovered or changed its size meanwhile
}

void WindowConsole::stop_if_asked() {
  if (const int number = signals_->caught(); number != 0)
    throw ConsoleStop{stopped_by_signal_status + number, "stopped by " + signal_name(number)};
  if (closed_ && !waiting_for_report_key_) throw ConsoleStop{window_closed_status, "the window was closed"};
}

void WindowConsole::buffer_key(Key key) {
  report_key_pressed_ = true;
  if (keys_.size() < keyboard_buffer_keys) keys_.push_back(std::move(key));
}

void WindowConsole::handle(const SDL_Event& event) {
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
      if (std::optional<Key> key = key_without_character(k.sym, k.mod)) buffer_key(std::move(*key));
      break;
    }
    case SDL_TEXTINPUT:
      // Printable ASCII only; the bytes of other characters are all above 127.
      for (const char* c = event.text.text; *c != '\0'; ++c)
        if (*c >= ' ' && *c <= '~') buffer_key(Key(1, *c));
      break;
    default:
      break;
  }
}

void WindowConsole::toggle_fullscreen() {
  if (window_ == nullptr) return;
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_all_ = true;
}

bool WindowConsole::fullscreen() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowConsole::present_if_due() {
  if (steady_clock::now() - last_present_ >= refresh_interval) present();
}

// The texture holds the screen scaled to the picture rectangle of the output, so that drawing a
// frame only copies it; the scaling is redone for the screen rows that changed.
void WindowConsole::fit_to_output() {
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
  scaler_.emplace(screen().width(), screen().height(), texture_width_, texture_height_);
  picture_pixels_.assign(static_cast<std::size_t>(texture_width_) * static_cast<std::size_t>(texture_height_), 0);
  redraw_all_ = true;
}

void WindowConsole::present() {
  last_present_ = steady_clock::now();
  if (renderer_ == nullptr) return;
  fit_to_output();
  if (texture_ == nullptr || !scaler_) return;

  const Screen& s = screen();
  const std::vector<std::uint8_t>& pixels = s.pixels();
  const auto row_bytes = static_cast<std::size_t>(s.width());
  int first = s.height();
  int last = 0;
  if (redraw_all_ || shown_pixels_.size() != pixels.size()) {
    first = 0;
    last = s.height();
  } else {
    for (int row = 0; row < s.height(); ++row) {
      const std::size_t at = static_cast<std::size_t>(row) * row_bytes;
      if (std::memcmp(&pixels[at], &shown_pixels_[at], row_bytes) != 0) {
        first = std::min(first, row);
        last = row + 1;
      }
    }
  }
  Cursor cursor;
  if (reading_line()) cursor = {true, s.cursor_row(), s.cursor_column()};
  if (first >= last && cursor == shown_cursor_ && !redraw_all_) return;

  if (first < last) {
    const auto [top, bottom] = scaler_->picture_rows(first, last);
    const auto pitch = static_cast<std::size_t>(texture_width_);
    std::uint32_t* rows = &picture_pixels_[static_cast<std::size_t>(top) * pitch];
    scaler_->scale(pixels, palette(s.mode().colours), top, bottom, rows, pitch);
    const SDL_Rect changed{0, top, texture_width_, bottom - top};
    SDL_UpdateTexture(texture_, &changed, rows, static_cast<int>(pitch * sizeof(std::uint32_t)));
    shown_pixels_ = pixels;
  }
  shown_cursor_ = cursor;
  redraw_all_ = false;
  draw_frame();
  SDL_RenderPresent(renderer_);
}

void WindowConsole::draw_frame() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect where{picture_.x, picture_.y, picture_.width, picture_.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &where);
  if (!shown_cursor_.visible) return;

  // The text cursor: the two bottom pixel rows of its cell, drawn over the picture only.
  const Screen& s = screen();
  const int cell_height = s.mode().font->height;
  const int left = (shown_cursor_.column - 1) * 8;
  const int bottom = std::min(shown_cursor_.row * cell_height, s.height());
  const auto across = [&](int x) { return picture_.x + static_cast<int>(std::int64_t{x} * picture_.width / s.width()); };
  const auto down = [&](int y) { return picture_.y + static_cast<int>(std::int64_t{y} * picture_.height / s.height()); };
  const int top = down(bottom - 2);
  const SDL_Rect bar{across(left), top, std::max(1, across(left + 8) - across(left)), std::max(1, down(bottom) - top)};
  const Rgb ink = palette(s.mode().colours)[s.foreground()];
  SDL_SetRenderDrawColor(renderer_, ink.r, ink.g, ink.b, 255);
  SDL_RenderFillRect(renderer_, &bar);
}

DisplayImage WindowConsole::shown_image() {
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
