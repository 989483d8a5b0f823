#pragma once
// How a display shows the screen, written once for every backend: the screen scaled to the
// largest 4:3 rectangle of the output, only the parts that changed scaled again, and the text
// cursor as a bar over the picture. A backend hands the presenter its output size and the
// screen; the presenter hands the backend's surface two things: "this part of the picture
// changed" and "the cursor is here".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/backend.h"
#include "console/display_scale.h"

namespace mesh {

class Presenter {
 public:
  // Where a backend shows the picture.
  class Surface {
   public:
    // The picture's rectangle `area`, counted from the picture's top left, is new: `pixels` holds
    // it from its own top left, row after row, `pitch` pixels apart, in the presenter's pixel
    // order. The rest of those rows of the picture stand beside it in the same memory, as they
    // were handed before.
    virtual void picture_changed(PictureRect area, const std::uint32_t* pixels, std::size_t pitch) = 0;
    // The text cursor is now `cursor`; when it is visible, `bar` is where it goes in the output,
    // over the picture, in `ink`. The part of the picture it stood on before is handed again first.
    virtual void cursor_moved(const Cursor& cursor, PictureRect bar, Rgb ink) = 0;

   protected:
    ~Surface() = default;
  };

  using PixelOrder = ScreenScaler::PixelFormat;

  Presenter(const ScreenMode& mode, Surface& surface, PixelOrder order = PixelOrder::xrgb);

  // The output is `width` × `height` pixels; a picture wider than `largest_width` or taller than
  // `largest_height` is made at most that large (and the surface stretches it to the placement).
  // Returns whether the picture is new (a new placement or size): the surface makes ready for a
  // picture of picture_width() × picture_height(), and everything is handed to it again.
  bool fit(int width, int height, int largest_width, int largest_height);
  bool fit(int width, int height) { return fit(width, height, width, height); }
  // The surface has lost what it showed: the next present hands it everything again.
  void forget();
  // Hands the surface what has changed of the screen and the cursor since the last present;
  // returns whether anything was handed. Nothing without a picture (an output without pixels).
  bool present(const Screen& screen, Cursor cursor);

  // Where the picture goes in the output, and the size it is made at (the placement's own size,
  // or less where it is stretched).
  PictureRect placement() const { return placement_; }
  int picture_width() const { return picture_width_; }
  int picture_height() const { return picture_height_; }
  bool has_picture() const { return scaler_.has_value(); }

 private:
  void hand_area(const Screen& screen, PictureRect area);

  ScreenMode mode_;
  Surface& surface_;
  PixelOrder order_;
  Rgb ink_;
  int output_width_ = -1;
  int output_height_ = -1;
  PictureRect placement_;
  int picture_width_ = 0;
  int picture_height_ = 0;
  std::optional<ScreenScaler> scaler_;
  std::vector<std::uint32_t> picture_;  // the scaled picture, row by row
  ShownPixels shown_pixels_;            // the screen as the surface shows it now
  bool hand_all_ = true;
  Cursor shown_cursor_;
  PictureRect shown_bar_;
};

}  // namespace mesh
