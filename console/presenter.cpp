#include "console/presenter.h"

#include <algorithm>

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
  if (picture_width > largest_width || picture_height > largest_height) {
    const PictureRect fit = picture_rect(std::min(picture_width, largest_width), std::min(picture_height, largest_height));
    picture_width = fit.width;
    picture_height = fit.height;
  }
  if (scaler_ && placement == placement_ && picture_width == picture_width_ && picture_height == picture_height_)
    return false;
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

void Presenter::hand_rows(const Screen& screen, int top, int bottom) {
  const auto pitch = static_cast<std::size_t>(picture_width_);
  std::uint32_t* rows = &picture_[static_cast<std::size_t>(top) * pitch];
  scaler_->scale(screen.pixels(), top, bottom, rows, pitch);
  surface_.picture_changed(top, bottom, rows, pitch);
}

bool Presenter::present(const Screen& screen, Cursor cursor) {
  if (!scaler_) return false;
  if (hand_all_) shown_pixels_.forget();
  const auto [first, last] = shown_pixels_.update(screen);
  if (first >= last && cursor == shown_cursor_ && !hand_all_) return false;

  if (first < last) {
    const auto [top, bottom] = scaler_->picture_rows(first, last);
    hand_rows(screen, top, bottom);
  }
  if (!hand_all_ && shown_cursor_.visible && !(cursor == shown_cursor_)) {
    // The picture where the cursor was: the rows of its bar, in the picture's own rows.
    const auto row = [&](int y, int round) {
      const std::int64_t from_top = std::int64_t{y - placement_.y} * picture_height_ + round;
      return static_cast<int>(std::clamp<std::int64_t>(from_top / placement_.height, 0, picture_height_));
    };
    const int top = row(shown_bar_.y, 0);
    const int bottom = row(shown_bar_.y + shown_bar_.height, placement_.height - 1);
    if (top < bottom) {
      const auto pitch = static_cast<std::size_t>(picture_width_);
      surface_.picture_changed(top, bottom, &picture_[static_cast<std::size_t>(top) * pitch], pitch);
    }
  }
  hand_all_ = false;
  shown_cursor_ = cursor;
  if (cursor.visible) shown_bar_ = text_cursor_bar(mode_, placement_, cursor.row, cursor.column);
  surface_.cursor_moved(cursor, shown_bar_, ink_);
  return true;
}

}  // namespace mesh
