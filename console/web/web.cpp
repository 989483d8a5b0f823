#include "console/web/web.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "console/web/keys.h"

// The page's side of the backend, `Module.meshConsole`, is backend.js, linked with --js-library.
extern "C" {
void js_attach(const char* name, const char* key_names, int buffer_keys);
void js_detach();
int js_take_key(char* out, int size);  // the next key name heard; its length, or -1 when none is left
double js_seconds_since_midnight();
void js_fit_canvas(int* width, int* height);
void js_clear();  // the whole canvas black
// RGBA rows at (x, y), of which the columns [part_x, part_x + part_width) are put on the canvas.
void js_paint(const void* rgba, int width, int height, int x, int y, int part_x, int part_width);
void js_cursor(int visible, int row, int column, int x, int y, int w, int h, int r, int g, int b);
void js_tone(double frequency, double ticks, double seconds, double clock);
void js_report(const char* name, const char* report);
void js_text(const char* rows);
}

// Asyncify suspends the program only in the imports it knows to wait, as this one is declared.
EM_ASYNC_JS(int, js_wait, (double milliseconds, int keys, const char* state),
            { return await Module["meshConsole"].wait(milliseconds, keys, UTF8ToString(state)); });

namespace mesh {

using std::chrono::steady_clock;

namespace {

const char* state_name(KeyboardLoop::Wait why) {
  switch (why) {
    case KeyboardLoop::Wait::key: return "key";
    case KeyboardLoop::Wait::key_until: return "key-until";
    case KeyboardLoop::Wait::pause: return "pause";
    case KeyboardLoop::Wait::report: return "report";
  }
  return "running";
}

}  // namespace

WebBackend::WebBackend(const ScreenMode& mode, std::string name)
    : KeyboardBackend(0.001), name_(std::move(name)), presenter_(mode, *this, Presenter::PixelOrder::rgba_bytes) {
  js_attach(name_.c_str(), web::key_names().c_str(), static_cast<int>(KeyboardLoop::buffer_keys));
}

WebBackend::~WebBackend() { js_detach(); }

float WebBackend::clock() {
  // The upper bound keeps the reading inside the day. Rounding down gives whole ticks: at 18.2 a
  // second, 1.0 s reads as 18.
  const double seconds = std::clamp(js_seconds_since_midnight(), 0.0, 86399.999);
  return clock_reading(static_cast<std::int64_t>(std::floor(seconds * ticks_per_second)));
}

double WebBackend::elapsed() { return std::chrono::duration<double>(steady_clock::now() - started_).count(); }

// Empties the page's queue, dropping names that key_named does not know. Only a negative length
// ends the loop.
void WebBackend::take_keys() {
  char name[32];  // longer than any key's name
  while (js_take_key(name, sizeof name) >= 0)
    if (const std::optional<Key> key = web::key_named(name)) keyboard_.hear(*key);
}

KeyboardLoop::Moment WebBackend::now() { return steady_clock::now().time_since_epoch().count(); }

KeyboardLoop::Moment WebBackend::after(double seconds) {
  return now() + std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(seconds)).count();
}

// True means that the deadline has passed; false, that something else ended the wait, such as a
// key or a new canvas size.
bool WebBackend::wait(std::optional<Moment> until, KeyboardLoop::Wait why) {
  take_keys();
  if (until && now() >= *until) return true;
  // A pause is not cut short by keys; they stay in the buffer for the next read.
  if (why != KeyboardLoop::Wait::pause && keyboard_.has_key()) return false;  // heard just now
  present();
  share_text();
  double milliseconds = -1.0;  // no timer
  if (until) {
    const steady_clock::duration left(*until - now());
    // Rounded up to whole milliseconds: with 0.2 ms left, a timer of 0 would wake the program
    // before its deadline.
    milliseconds = std::max(0.0, std::ceil(std::chrono::duration<double, std::milli>(left).count()));
  }
  js_wait(milliseconds, why == KeyboardLoop::Wait::pause ? 0 : 1, state_name(why));
  take_keys();
  return until && now() >= *until;
}

void WebBackend::tone(float frequency, float ticks) {
  // Zero, negative and NaN ticks all fail the comparison and last 0 seconds. The cap of 65536
  // ticks is about an hour.
  const double seconds = ticks > 0.0f ? std::min(static_cast<double>(ticks), 65536.0) / ticks_per_second : 0.0;
  js_tone(static_cast<double>(frequency), static_cast<double>(ticks), seconds, static_cast<double>(clock()));
}

void WebBackend::report(std::string_view report) {
  // A string_view need not end in a zero byte, which the page's side needs to find the end.
  const std::string text(report);
  js_report(name_.c_str(), text.c_str());
  keyboard_.wait_after_report();
}

// No wait may follow to show the last screen noted, so it is handed over here.
void WebBackend::end() {
  present();
  share_text();
}

void WebBackend::share_text() {
  if (screen_ == nullptr) return;
  std::string text;
  text.reserve(static_cast<std::size_t>(Screen::text_rows * (Screen::text_columns + 1)));
  for (int row = 1; row <= Screen::text_rows; ++row) {
    // Each cell stays one character, which keeps the columns aligned; a zero byte would end the C
    // string early, and a line break would split the row.
    for (const char c : screen_->text_row(row)) text += c >= ' ' && c <= '~' ? c : ' ';
    text += '\n';
  }
  if (text == shared_text_) return;
  shared_text_ = std::move(text);
  js_text(shared_text_.c_str());
}

// The canvas takes the size it has on the page; a new size starts black, and the presenter then
// hands it the whole picture.
void WebBackend::present() {
  if (screen_ == nullptr) return;
  int width = 0;
  int height = 0;
  js_fit_canvas(&width, &height);
  if (presenter_.fit(width, height)) js_clear();
  presenter_.present(*screen_, cursor_);
}

// The canvas is handed the area's whole rows, which stand beside it in the presenter's picture, and
// puts the area's part of them.
void WebBackend::picture_changed(PictureRect area, const std::uint32_t* pixels, std::size_t pitch) {
  const PictureRect placement = presenter_.placement();
  js_paint(pixels - area.x, static_cast<int>(pitch), area.height, placement.x, placement.y + area.y, area.x,
           area.width);
}

void WebBackend::cursor_moved(const Cursor& cursor, PictureRect bar, Rgb ink) {
  js_cursor(cursor.visible, cursor.row, cursor.column, bar.x, bar.y, bar.width, bar.height, ink.r, ink.g, ink.b);
}

}  // namespace mesh
