// Drawing a picture at once, or at a pace a person can follow.
#include <algorithm>
#include <cmath>
#include <utility>

#include "program/run.h"

namespace mesh {
namespace {

// Shows the growing picture a frame at a time, at each frame's own moment: frame k, at k frame
// times after the start, holds the dots due by then, as many of the picture's pixel writes as
// that share of the drawing time is of the whole. Told of every write, it waits for a frame's
// moment when the writes due by then are made. A machine too slow for the pace shows its frames
// late, and the drawing takes a little longer. Asked to finish now, it lets the plot run on
// without a pause or a frame.
class Pacer final : public Canvas::Listener {
 public:
  Pacer(Console& console, std::uint64_t total_writes, DrawingPace pace)
      : console_(console),
        total_(total_writes),
        seconds_(static_cast<double>(pace.seconds)),
        frame_(std::max(static_cast<double>(pace.frame_seconds), 1e-3)),
        start_(console.elapsed()),
        finish_now_(std::move(pace.finish_now)) {
    // The frames before the first dot is due look as the cleared screen does: none is shown.
    while (due(frame_number_) == 0) ++frame_number_;
  }

  void drawn(std::uint64_t writes) override {
    while (!finished() && writes >= due(frame_number_)) {
      if (finish_now_ && finish_now_()) {
        finishing_ = true;
        return;
      }
      const double wait = start_ + moment(frame_number_) - console_.elapsed();
      if (wait > 0) console_.pause(static_cast<float>(wait));
      console_.show();
      ++frame_number_;
    }
  }

 private:
  double moment(std::uint64_t k) const { return std::min(static_cast<double>(k) * frame_, seconds_); }
  std::uint64_t due(std::uint64_t k) const {
    return static_cast<std::uint64_t>(std::floor(static_cast<double>(total_) * moment(k) / seconds_));
  }
  bool finished() const { return finishing_ || moment(frame_number_ - 1) >= seconds_; }

  Console& console_;
  std::uint64_t total_;
  double seconds_;
  double frame_;
  double start_;
  std::function<bool()> finish_now_;
  std::uint64_t frame_number_ = 1;
  bool finishing_ = false;  // told to finish now: no more frames
};

}  // namespace

void draw_picture(const Variant& variant, Console& console, int demo, const plot::PlotInput& input,
                  plot::Stores& stores, DrawingPace pace) {
  if (!(pace.seconds > 0)) {
    Canvas canvas = console.canvas();
    variant.arithmetic.draw(demo, input, stores, canvas);
    console.show();
    return;
  }
  // The pixel writes of the whole picture, counted on copies of the screen and of the stores, so
  // that the drawing itself finds both as they were.
  Screen scratch = console.screen();
  plot::Stores scratch_stores = stores;
  Canvas counting(scratch);
  variant.arithmetic.draw(demo, input, scratch_stores, counting);
  const std::uint64_t total = counting.writes();
  if (total == 0) {  // nothing to watch
    console.show();
    return;
  }
  Pacer pacer(console, total, std::move(pace));
  Canvas canvas = console.canvas(pacer, 1);
  variant.arithmetic.draw(demo, input, stores, canvas);
  console.show();  // the last frame, also when the rest was drawn at once
}

}  // namespace mesh
