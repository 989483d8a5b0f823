#include "console/web/web.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "console/palette.h"
#include "console/web/keys.h"

// The page's side of the backend, `Module.meshConsole`, is library.js, linked with --js-library.
extern "C" {
void js_attach(const char* name, const char* key_names);
void js_detach();
int js_take_key(char* out, int size);  // the next key name heard; its length, or -1 when none is left
double js_seconds_since_midnight();
void js_fit_canvas(int* width, int* height);
void js_paint(const void* rgba, int width, int height, int x, int y, int w, int h);
void js_cursor(int visible, int row, int column, int x, int y, int w, int h, int r, int g, int b);
void js_tone(double frequency, double ticks, double seconds, double clock);
void js_report(const char* name, const char* report);
void js_text(const char* rows);
}

// Asyncify suspends the program only in the imports it knows to wait, as this one is declared.
EM_ASYNC_JS(int, js_wait, (double milliseconds, int keys, const char* state), {
  return await Module["meshConsole"].wait(milliseconds, keys, UTF8ToString(state));
});

namespace mesh {

using std::chrono::steady_clock;

namespace {

// The moment so many seconds from now, a day at most.
steady_clock::time_point deadline_after(double seconds) {
  seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 86400.0) : 0.0;
  return steady_clock::now() +
         std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(seconds));
}

double milliseconds_until(steady_clock::time_point deadline) {
  return std::max(0.0, std::ceil(std::chrono::duration<double, std::milli>(deadline - steady_clock::now()).count()));
}

// A picture pixel 0x00RRGGBB as the canvas's bytes R, G, B and an opaque alpha, in WebAssembly's
// little-endian memory.
constexpr std::uint32_t canvas_pixel(std::uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

}  // namespace

WebBackend::WebBackend(const ScreenMode& mode, std::string name) : name_(std::move(name)), mode_(mode) {
  js_attach(name_.c_str(), web::key_names().c_str());
}

WebBackend::~WebBackend() { js_detach(); }

float WebBackend::clock() {
  const double seconds = std::clamp(js_seconds_since_midnight(), 0.0, 86399.999);
  return clock_reading(static_cast<std::int64_t>(std::floor(seconds * ticks_per_second)));
}

double WebBackend::elapsed() { return std::chrono::duration<double>(steady_clock::now() - started_).count(); }

void WebBackend::show(const Screen& screen, Cursor cursor) {
  screen_ = &screen;
  cursor_ = cursor;
}

void WebBackend::take_keys() {
  char name[32];  // longer than any key's name
  while (js_take_key(name, sizeof name) >= 0)
    if (const std::optional<Key> key = web::key_named(name)) keys_.push(*key);
}

void WebBackend::wait(std::optional<double> milliseconds, bool keys, const char* state) {
  present();
  share_text();
  js_wait(milliseconds ? *milliseconds : -1.0, keys ? 1 : 0, state);
  take_keys();
}

std::optional<Key> WebBackend::next_key(std::optional<float> timeout_seconds) {
  take_keys();
  if (std::optional<Key> key = keys_.pop()) return key;
  if (timeout_seconds && !(*timeout_seconds > 0.0f)) return std::nullopt;  // a poll

  std::optional<steady_clock::time_point> until;
  if (timeout_seconds) until = deadline_after(static_cast<double>(*timeout_seconds));
  for (;;) {
    if (until && steady_clock::now() >= *until) return std::nullopt;
    wait(until ? std::optional<double>(milliseconds_until(*until)) : std::nullopt, true, until ? "key-until" : "key");
    if (std::optional<Key> key = keys_.pop()) return key;
  }
}

void WebBackend::pause(float seconds) {
  const auto until = deadline_after(std::isfinite(seconds) ? std::max(static_cast<double>(seconds), 0.001) : 0.001);
  do {
    wait(milliseconds_until(until), false, "pause");
  } while (steady_clock::now() < until);
}

void WebBackend::tone(float frequency, float ticks) {
  const double seconds = ticks > 0.0f ? std::min(static_cast<double>(ticks), 65536.0) / ticks_per_second : 0.0;
  js_tone(static_cast<double>(frequency), static_cast<double>(ticks), seconds, static_cast<double>(clock()));
}

void WebBackend::report(std::string_view report) {
  const std::string text(report);
  js_report(name_.c_str(), text.c_str());
  take_keys();
  keys_.clear();  // only a key pressed after the report counts
  while (keys_.empty()) wait(std::nullopt, true, "report");
}

void WebBackend::end() {
  present();
  share_text();
}

void WebBackend::share_text() {
  if (screen_ == nullptr) return;
  std::string text;
  text.reserve(static_cast<std::size_t>(Screen::text_rows * (Screen::text_columns + 1)));
  for (int row = 1; row <= Screen::text_rows; ++row) {
    for (const char c : screen_->text_row(row)) text += c >= ' ' && c <= '~' ? c : ' ';
    text += '\n';
  }
  if (text == shared_text_) return;
  shared_text_ = std::move(text);
  js_text(shared_text_.c_str());
}

void WebBackend::fit_to_canvas() {
  int width = 0;
  int height = 0;
  js_fit_canvas(&width, &height);
  if (scaler_ && width == canvas_width_ && height == canvas_height_) return;
  canvas_width_ = width;
  canvas_height_ = height;
  picture_ = picture_rect(width, height);
  image_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), canvas_pixel(0));
  scaler_.reset();
  if (picture_.width > 0 && picture_.height > 0)
    scaler_.emplace(mode_.width, mode_.height, picture_.width, picture_.height, palette(mode_.colours));
  redraw_all_ = true;
}

// The canvas holds the screen scaled to the picture rectangle, black around it, and the text
// cursor over it; only the screen rows that changed are scaled and painted again.
void WebBackend::present() {
  if (screen_ == nullptr) return;
  fit_to_canvas();
  if (!scaler_) return;

  if (redraw_all_) shown_pixels_.forget();
  const auto [first, last] = shown_pixels_.update(*screen_);
  if (first >= last && cursor_ == shown_cursor_ && !redraw_all_) return;

  const auto pitch = static_cast<std::size_t>(canvas_width_);
  if (first < last) {
    const auto [top, bottom] = scaler_->picture_rows(first, last);
    std::uint32_t* rows = &image_[static_cast<std::size_t>(picture_.y + top) * pitch + static_cast<std::size_t>(picture_.x)];
    scaler_->scale(screen_->pixels(), top, bottom, rows, pitch);
    for (int y = 0; y < bottom - top; ++y) {
      std::uint32_t* row = rows + static_cast<std::size_t>(y) * pitch;
      for (int x = 0; x < picture_.width; ++x) row[x] = canvas_pixel(row[x]);
    }
    if (!redraw_all_) js_paint(image_.data(), canvas_width_, canvas_height_, 0, picture_.y + top, canvas_width_, bottom - top);
  }
  if (redraw_all_) {
    js_paint(image_.data(), canvas_width_, canvas_height_, 0, 0, canvas_width_, canvas_height_);
  } else if (shown_cursor_.visible) {  // the picture where the cursor was
    js_paint(image_.data(), canvas_width_, canvas_height_, shown_bar_.x, shown_bar_.y, shown_bar_.width, shown_bar_.height);
  }
  redraw_all_ = false;
  shown_cursor_ = cursor_;
  if (cursor_.visible) shown_bar_ = text_cursor_bar(mode_, picture_, cursor_.row, cursor_.column);
  const Rgb ink = palette(mode_.colours)[static_cast<std::size_t>(mode_.colours - 1)];
  js_cursor(cursor_.visible, cursor_.row, cursor_.column, shown_bar_.x, shown_bar_.y, shown_bar_.width,
            shown_bar_.height, ink.r, ink.g, ink.b);
}

}  // namespace mesh
