#pragma once
// The web page backend (WebAssembly with Asyncify): the screen shown on the page's <canvas> in
// the 4:3 shape of the period monitor, the keyboard with its buffer of 15 keys, the speaker as a
// Web Audio square wave, the clock of the day. Every wait suspends the program and returns to the
// browser until a key, the deadline's one timer or a new canvas size wakes it, so a page waiting
// at a prompt runs nothing at all.
//
// The page's side lives on the module as `Module.meshConsole` (see library.js): the state the
// program waits in, the keys not yet taken, and every tone asked for, for the page and its tests.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/display_scale.h"
#include "console/key_buffer.h"

namespace mesh {

class WebBackend final : public Backend {
 public:
  // Draws on `Module.canvas`, the page's canvas, and takes the keys the page hands it from now
  // on; `name` is the program's name, which starts its reports in the browser's console.
  WebBackend(const ScreenMode& mode, std::string name);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Only takes note: the page can show nothing new before the program waits, so the canvas is
  // brought up to date then.
  void show(const Screen& screen, Cursor cursor) override;
  std::optional<Key> next_key(std::optional<float> timeout_seconds) override;
  float clock() override;
  double elapsed() override;
  void pause(float seconds) override;
  void tone(float frequency, float ticks) override;
  // The report goes to the browser's console as well, and stays on the screen until a key.
  void report(std::string_view report) override;
  void end() override;

  static constexpr std::size_t keyboard_buffer_keys = 15;  // further keys are dropped

 private:
  // Suspends the program until a key (when `keys` is set), the deadline (none: no timer) or a
  // new canvas size; `state` is what the page is told the program waits for.
  void wait(std::optional<double> milliseconds, bool keys, const char* state);
  // Moves the keys the page has heard into the keyboard buffer, as far as it has room.
  void take_keys();
  // Brings the canvas up to date with the screen last shown and its text cursor.
  void present();
  // Hands the page the text on the screen last shown, when it has changed: the page keeps it
  // for a screen reader to read.
  void share_text();
  void fit_to_canvas();

  std::string name_;
  ScreenMode mode_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  const Screen* screen_ = nullptr;  // the console's own, standing as shown until the next show
  Cursor cursor_;

  int canvas_width_ = 0;
  int canvas_height_ = 0;
  PictureRect picture_;
  std::optional<ScreenScaler> scaler_;
  std::vector<std::uint32_t> image_;          // the canvas: RGBA bytes, row by row, cursor not drawn
  ShownPixels shown_pixels_;                  // the screen as the canvas shows it now
  Cursor shown_cursor_;
  PictureRect shown_bar_;                     // where the cursor was drawn, if it was
  bool redraw_all_ = true;
  std::string shared_text_;                   // the text rows the page has, one line each

  KeyBuffer<keyboard_buffer_keys> keys_;
};

}  // namespace mesh
