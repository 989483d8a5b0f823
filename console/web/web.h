#pragma once
// The web page backend (WebAssembly with Asyncify): the screen shown on the page's <canvas> in
// the 4:3 shape of the period monitor, the keyboard with its buffer of 15 keys, the speaker as a
// Web Audio square wave, the clock of the day. Every wait suspends the program and returns to the
// browser until a key, the deadline's one timer or a new canvas size wakes it, so a page waiting
// at a prompt runs nothing at all.
//
// The page's side lives on the module as `Module.meshConsole` (see backend.js): the state the
// program waits in, the keys not yet taken, and every tone asked for, for the page and its tests.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/keyboard_backend.h"
#include "console/presenter.h"

namespace mesh {

class WebBackend final : public KeyboardBackend, private Presenter::Surface {
 public:
  // Draws on `Module.canvas`, the page's canvas, and takes the keys the page hands it from now
  // on; `name` is the program's name, which starts its reports in the browser's console.
  WebBackend(const ScreenMode& mode, std::string name);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Only takes note: the page can show nothing new before the program waits, so the canvas is
  // brought up to date then.
  void show(const Screen& screen, Cursor cursor) override {
    screen_ = &screen;
    cursor_ = cursor;
  }
  float clock() override;
  double elapsed() override;
  void tone(float frequency, float ticks) override;
  // The report goes to the browser's console as well, and stays on the screen until a key.
  void report(std::string_view report) override;
  void end() override;

 private:
  // KeyboardLoop::Events: the steady clock in its own ticks, and a wait that suspends the
  // program until a key (not for a pause), the deadline's one timer (none without a deadline)
  // or a new canvas size; the page is told what the program waits for.
  Moment now() override;
  Moment after(double seconds) override;
  bool wait(std::optional<Moment> until, KeyboardLoop::Wait why) override;
  // Hands the keyboard loop the keys the page has heard, as far as the buffer has room.
  void take_keys();

  // Presenter::Surface: the canvas's pixels, painted where they changed, and the cursor over
  // them.
  void picture_changed(int top, int bottom, const std::uint32_t* pixels, std::size_t pitch) override;
  void cursor_moved(const Cursor& cursor, PictureRect bar, Rgb ink) override;
  // Brings the canvas up to date with the screen last shown and its text cursor.
  void present();
  // Hands the page the text on the screen last shown, when it has changed: the page keeps it
  // for a screen reader to read.
  void share_text();

  std::string name_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  const Screen* screen_ = nullptr;  // the console's own, standing as shown until the next show
  Cursor cursor_;
  std::string shared_text_;  // the text rows the page has, one line each
  Presenter presenter_;
};

}  // namespace mesh
