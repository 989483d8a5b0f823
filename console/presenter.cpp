/*
 * Keeps a scaled copy of the screen in picture_ and hands a surface the parts that differ from
 * what it shows. fit must have made a picture before present does anything; it also sets
 * hand_all_, as forget does, and the next present clears it. The cursor is never drawn into
 * picture_, so the surface gets it separately, after the picture.
 */
#include "console/presenter.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "console/palette.h"

namespace mesh {

Presenter::Presenter(const ScreenMode& mode, Surface& surface, PixelOrder order)
    : mode_(mode),
      surface_(surface),
      order_(order),
      ink_(palette(mode.colours)[static_cast<std::size_t>(mode.colours - 1)]) {}

bool Presenter::fit(int width, int height, int largest_width, int largest_height) {
  const PictureRect placement = picture_rect(width, height);
  int picture_width = placement.width;
  int picture_height = placement.height;
  // Only the picture shrinks to the limits; placement keeps the full size, and the surface makes
  // up the difference by stretching.
  if (picture_width > largest_width || picture_height > largest_height) {
    const PictureRect fit =
        picture_rect(std::min(picture_width, largest_width), std::min(picture_height, largest_height));
    picture_width = fit.width;
    picture_height = fit.height;
  }
  if (scaler_ && placement == placement_ && picture_width == picture_width_ && picture_height == picture_height_)
    return false;
  // Without a scaler the output size decides instead. Its initial -1 lets the first call through
  // even for an output of 0 x 0.
  if (!scaler_ && placement == placement_ && output_width_ == width && output_height_ == height) return false;
  output_width_ = width;
  output_height_ = height;
  placement_ = placement;
  scaler_.reset();
  // A new vector, not the old one resized: the memory of a larger picture goes back.
  std::vector<std::uint32_t>().swap(picture_);
  hand_all_ = true;
  if (picture_width <= 0 || picture_height <= 0) {
    picture_width_ = picture_height_ = 0;
    return true;
  }
  picture_width_ = picture_width;
  picture_height_ = picture_height;
  scaler_.emplace(mode_.width, mode_.height, picture_width, picture_height, palette(mode_.colours), order_);
  picture_.assign(static_cast<std::size_t>(picture_width) * static_cast<std::size_t>(picture_height), 0);
  return true;
}

void Presenter::forget() { hand_all_ = true; }

void Presenter::hand_area(const Screen& screen, PictureRect area) {
  // An empty area must stop here, since its corner may lie past the end of picture_.
  if (area.width <= 0 || area.height <= 0) return;
  const auto pitch = static_cast<std::size_t>(picture_width_);
  std::uint32_t* at = &picture_[static_cast<std::size_t>(area.y) * pitch + static_cast<std::size_t>(area.x)];
  scaler_->scale(screen.pixels(), area, at, pitch);
  surface_.picture_changed(area, at, pitch);
}

bool Presenter::present(const Screen& screen, Cursor cursor) {
  if (!scaler_) return false;
  if (hand_all_) shown_pixels_.forget();
  const std::span<const PictureRect> changed = shown_pixels_.update(screen);
  if (changed.empty() && cursor == shown_cursor_ && !hand_all_) return false;

  for (const PictureRect& part : changed) {
    const auto [top, bottom] = scaler_->picture_rows(part.y, part.y + part.height);
    const auto [left, right] = scaler_->picture_columns(part.x, part.x + part.width);
    hand_area(screen, {left, top, right - left, bottom - top});
  }
  // The old bar is covered by handing over its pixels again, with no new scaling. This follows the
  // loop above so that picture_ is already up to date there.
  if (!hand_all_ && shown_cursor_.visible && !(cursor == shown_cursor_)) {
    // The picture where the cursor was: its bar, in the picture's own pixels.
    const auto to_picture = [](int at, int origin, int placed, int size, int round) {
      // Starts round down and ends round up, so no partly covered pixel is missed. With a
      // placement 900 high at 0 and a picture 600 high, a bar from 100 to 103 gives 60000 / 900 =
      // 66 and (61800 + 899) / 900 = 69.
      const std::int64_t from_origin = std::int64_t{at - origin} * size + round;
      return static_cast<int>(std::clamp<std::int64_t>(from_origin / placed, 0, size));
    };
    const int top = to_picture(shown_bar_.y, placement_.y, placement_.height, picture_height_, 0);
    const int bottom = to_picture(shown_bar_.y + shown_bar_.height, placement_.y, placement_.height, picture_height_,
                                  placement_.height - 1);
    const int left = to_picture(shown_bar_.x, placement_.x, placement_.width, picture_width_, 0);
    const int right = to_picture(shown_bar_.x + shown_bar_.width, placement_.x, placement_.width, picture_width_,
                                 placement_.width - 1);
    // A bar wholly outside the picture is clamped to an empty range, and nothing is handed.
    if (top < bottom && left < right) {
      const auto pitch = static_cast<std::size_t>(picture_width_);
      surface_.picture_changed({left, top, right - left, bottom - top},
                               &picture_[static_cast<std::size_t>(top) * pitch + static_cast<std::size_t>(left)],
                               pitch);
    }
  }
  hand_all_ = false;
  shown_cursor_ = cursor;
  if (cursor.visible) shown_bar_ = text_cursor_bar(mode_, placement_, cursor.row, cursor.column);
  // Called even when the cursor has not moved, because the areas just handed may have covered its
  // bar.
  surface_.cursor_moved(cursor, shown_bar_, ink_);
  return true;
}

}  // namespace mesh
