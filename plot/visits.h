#pragma once
// A recording of the plot's visits: every point the point plot is handed, in drawing order, with
// what its two horizon tests did and the horizons of its pass after them. It is made by drawing
// the picture on a sink that also watches (VisitRecorder), so it is the plot itself that is
// recorded, never a second copy of it; what stands in it is enough to draw the picture again up
// to any visit, and to tell which visited points the floating horizon left out.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mesh::plot {

// One visited point, as the point plot tells a watching sink after the point's two horizon tests.
// Coordinates are whole numbers held in floats, as the pixel service takes them; they may lie off
// the screen, and with an angle whose sine is not a number they are not numbers either.
struct Visit {
  float column;               // 320 + h
  float mirror_column;        // 320 − h in the paired form; the same as `column` in the single form
  float row;                  // B − q
  float lower_row;            // the pass's lower horizon after the tests, as the row it stands for
  float upper_row;            // ... and its upper horizon
  std::uint8_t lower_colour;  // the colour the lower-horizon test sets its pixels in
  std::uint8_t upper_colour;
  bool paired;    // two pixels a test (320 + h, then 320 − h), or one
  bool by_lower;  // the lower-horizon test set this point's pixels
  bool by_upper;  // the upper-horizon test set them (after the lower one, where both did)
  bool hidden() const { return !by_lower && !by_upper; }
};

// A sink the point plot tells of each visit: one that has visited(const Visit&). The point plot
// asks this at compile time, so a sink that only sets pixels costs nothing more than before.
template <class Sink>
concept WatchesVisits = requires(Sink& sink, const Visit& visit) {
  sink.visited(visit);
};

struct VisitRecording {
  std::vector<Visit> visits;  // in drawing order
};

// A sink that hands every pixel on to `pixels` (anything with set_pixel) and keeps each visit.
template <class Pixels>
class VisitRecorder {
 public:
  VisitRecorder(Pixels& pixels, VisitRecording& recording) : pixels_(pixels), recording_(recording) {}
  void set_pixel(float column, float row, std::uint8_t colour) { pixels_.set_pixel(column, row, colour); }
  void visited(const Visit& visit) { recording_.visits.push_back(visit); }

 private:
  Pixels& pixels_;
  VisitRecording& recording_;
};

// The pixels of the first `count` visits (all of them when there are fewer), set on `sink` in the
// order and colours the plot set them: the picture as it stood after that visit.
template <class Sink>
void replay_visits(const VisitRecording& recording, std::size_t count, Sink& sink) {
  if (count > recording.visits.size()) count = recording.visits.size();
  for (std::size_t k = 0; k < count; ++k) {
    const Visit& v = recording.visits[k];
    if (v.by_lower) {
      sink.set_pixel(v.column, v.row, v.lower_colour);
      if (v.paired) sink.set_pixel(v.mirror_column, v.row, v.lower_colour);
    }
    if (v.by_upper) {
      sink.set_pixel(v.column, v.row, v.upper_colour);
      if (v.paired) sink.set_pixel(v.mirror_column, v.row, v.upper_colour);
    }
  }
}

// The values of a hidden-dots map.
enum HiddenMapValue : std::uint8_t {
  not_visited = 0,  // no visit of the plot landed here, or none set a pixel and none was left out
  set_by_plot = 1,  // the plot set this pixel
  left_out = 2,     // the plot visited a point here that the horizons left out, and set no pixel here
};

// The map of the first `count` visits on a screen of width × height pixels, row by row: which
// pixels the plot set, and where it visited points that the floating horizon hid. Points off the
// screen leave no mark, as their pixels would leave none.
inline std::vector<std::uint8_t> hidden_map(const VisitRecording& recording, std::size_t count, int width, int height) {
  std::vector<std::uint8_t> map(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), not_visited);
  struct Marks {
    std::vector<std::uint8_t>& map;
    float width, height;
    int pitch;
    std::uint8_t value;
    // Only where the pixel service would set a pixel: whole numbers on the screen.
    void set_pixel(float column, float row, std::uint8_t) {
      if (!(column >= 0.0f && column < width && row >= 0.0f && row < height)) return;
      std::uint8_t& at = map[static_cast<std::size_t>(static_cast<int>(row) * pitch + static_cast<int>(column))];
      if (value == set_by_plot || at == not_visited) at = value;
    }
  } marks{map, static_cast<float>(width), static_cast<float>(height), width, set_by_plot};
  replay_visits(recording, count, marks);
  marks.value = left_out;
  if (count > recording.visits.size()) count = recording.visits.size();
  for (std::size_t k = 0; k < count; ++k) {
    const Visit& v = recording.visits[k];
    if (!v.hidden()) continue;
    marks.set_pixel(v.column, v.row, 0);
    if (v.paired) marks.set_pixel(v.mirror_column, v.row, 0);
  }
  return map;
}

// How many of the first `count` visits the horizons left out.
inline std::size_t hidden_visits(const VisitRecording& recording, std::size_t count) {
  if (count > recording.visits.size()) count = recording.visits.size();
  std::size_t hidden = 0;
  for (std::size_t k = 0; k < count; ++k) hidden += recording.visits[k].hidden();
  return hidden;
}

}  // namespace mesh::plot
