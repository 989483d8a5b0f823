// Drawing a picture at once, or at a pace a person can follow.
#include <algorithm>
#include <cmath>

#include "program/run.h"

namespace mesh {
namespace {

// Shows the growing picture a frame at a time: each frame once the share of the drawing time
// that its dots make of the whole picture has come. A machine too slow for the pace shows fewer
// frames, not a slower drawing.
class Pacer final : public Canvas::Listener {
 public:
  Pacer(Console& console, std::uint64_t total_writes, double seconds)
      : console_(console), total_(static_cast<double>(total_writes)), seconds_(seconds), start_(console.elapsed()) {}

  void drawn(std::uint64_t writes) override {
    console_.show();
    const double wait = start_ + seconds_ * static_cast<double>(writes) / total_ - console_.elapsed();
    if (wait > 0) console_.pause(static_cast<float>(wait));
  }

 private:
  Console& console_;
  double total_;
  double seconds_;
  double start_;
};

}  // namespace

void draw_picture(const Build& build, Console& console, int demo, const plot::PlotInput& input, plot::Stores& stores,
                  DrawingPace pace) {
  if (!(pace.seconds > 0)) {
    Canvas canvas = console.canvas();
    build.arithmetic.draw(demo, input, stores, canvas);
    console.show();
    return;
  }
  // The pixel writes of the whole picture, counted on copies of the screen and of the stores, so
  // that the drawing itself finds both as they were.
  Screen scratch = console.screen();
  plot::Stores scratch_stores = stores;
  Canvas counting(scratch);
  build.arithmetic.draw(demo, input, scratch_stores, counting);
  const std::uint64_t total = counting.writes();
  if (total == 0) {  // nothing to watch
    console.show();
    return;
  }
  const double frames =
      std::max(1.0, static_cast<double>(pace.seconds) / static_cast<double>(std::max(pace.frame_seconds, 1e-3f)));
  const auto batch = static_cast<std::uint32_t>(
      std::clamp(std::ceil(static_cast<double>(total) / frames), 1.0, static_cast<double>(total)));
  Pacer pacer(console, total, static_cast<double>(pace.seconds));
  Canvas canvas = console.canvas(pacer, batch);
  build.arithmetic.draw(demo, input, stores, canvas);
  pacer.drawn(total);  // the finished picture, when its time has come
}

}  // namespace mesh
