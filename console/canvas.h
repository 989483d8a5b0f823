#pragma once
// The screen as a plot draws on it: every pixel goes straight to the screen, and every so many
// pixels a listener hears how far the picture has got, so that a window can show the picture as
// it grows (and hear its keyboard) or a slow drawing can keep its pace.
#include <cstdint>

#include "console/screen.h"

namespace mesh {

class Canvas {
 public:
  class Listener {
   public:
    // `writes` pixel writes have been made on the canvas so far.
    virtual void drawn(std::uint64_t writes) = 0;

   protected:
    ~Listener() = default;
  };

  static constexpr std::uint32_t default_batch = 512;

  // Without a listener nobody is told; with one, it hears of every `batch`-th pixel write.
  explicit Canvas(Screen& screen, Listener* listener = nullptr, std::uint32_t batch = default_batch)
      : screen_(screen), listener_(listener), batch_(batch == 0 ? 1 : batch), countdown_(batch_) {}

  // Sets one pixel (see Screen::set_pixel). Always inlined into the plotters.
  [[gnu::always_inline]] void set_pixel(float column, float row, std::uint8_t colour) {
    screen_.set_pixel(column, row, colour);
    if (--countdown_ == 0) tell();
  }

  // Pixel writes made so far, on the screen or off it.
  std::uint64_t writes() const { return told_ + (batch_ - countdown_); }

 private:
  void tell() {
    countdown_ = batch_;
    told_ += batch_;
    if (listener_ != nullptr) listener_->drawn(told_);
  }

  Screen& screen_;
  Listener* listener_;
  std::uint32_t batch_;
  std::uint32_t countdown_;
  std::uint64_t told_ = 0;
};

}  // namespace mesh
