#include "console/display_scale.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace mesh {
namespace {

// `count` pixels of one value, two at a time.
void fill(std::uint32_t* to, std::size_t count, std::uint32_t value) {
  if (value == 0) {
    std::memset(to, 0, count * sizeof *to);
    return;
  }
  const std::uint64_t two = (std::uint64_t{value} << 32) | value;
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) std::memcpy(to + i, &two, sizeof two);
  if (i < count) to[i] = value;
}

// The picture indices [first, last) to which the screen indices [first_index, last_index) of a
// screen of `screen_size` contribute, in a picture of `picture_size`.
std::pair<int, int> covered(int first_index, int last_index, int screen_size, int picture_size) {
  first_index = std::clamp(first_index, 0, screen_size);
  last_index = std::clamp(last_index, first_index, screen_size);
  if (first_index == last_index) return {0, 0};
  const std::int64_t S = screen_size;
  const std::int64_t P = picture_size;
  const auto first = static_cast<int>(first_index * P / S);
  const auto last = static_cast<int>((last_index * P + S - 1) / S);
  return {first, std::min(last, picture_size)};
}

}  // namespace

// An output without area gives the all-zero rectangle, which display_image tests for. Otherwise
// one side fills the output and the other is rounded to the nearest pixel: 1920×1080 is wide, as
// 5760 >= 4320, so the picture is 1440×1080 at x = 240, y = 0.
PictureRect picture_rect(int output_width, int output_height) {
  if (output_width <= 0 || output_height <= 0) return {};
  PictureRect r;
  // Comparing products instead of quotients keeps the test exact, and 64 bits hold them for any
  // int size.
  if (std::int64_t{output_width} * 3 >= std::int64_t{output_height} * 4) {  // wide: bars left and right
    r.height = output_height;
    r.width = std::max(1, static_cast<int>((std::int64_t{output_height} * 4 + 1) / 3));
    r.width = std::min(r.width, output_width);
  } else {  // tall: bars above and below
    r.width = output_width;
    r.height = std::max(1, static_cast<int>((std::int64_t{output_width} * 3 + 2) / 4));
    r.height = std::min(r.height, output_height);
  }
  r.x = (output_width - r.width) / 2;
  r.y = (output_height - r.height) / 2;
  return r;
}

PictureRect text_cursor_bar(const ScreenMode& mode, PictureRect picture, int row, int column) {
  const int left = (column - 1) * 8;
  const int bottom = std::min(row * mode.font->height, mode.height);
  const auto across = [&](int x) { return picture.x + static_cast<int>(std::int64_t{x} * picture.width / mode.width); };
  const auto down = [&](int y) { return picture.y + static_cast<int>(std::int64_t{y} * picture.height / mode.height); };
  const int top = down(bottom - 2);
  return {across(left), top, std::max(1, across(left + 8) - across(left)), std::max(1, down(bottom) - top)};
}

// Output index o covers the source interval [o·S/P, (o+1)·S/P); measured in units of 1/P of a
// source pixel, that is [o·S, (o+1)·S), and source pixel s is [s·P, (s+1)·P). Each weight is the
// overlap, rounded so that the weights of an output index add up to exactly `weight_one`.
ScreenScaler::Taps ScreenScaler::taps(int source_size, int output_size) {
  const std::int64_t S = source_size;
  const std::int64_t P = output_size;
  Taps t;
  t.first.resize(static_cast<std::size_t>(output_size));
  t.count.resize(static_cast<std::size_t>(output_size));
  t.offset.resize(static_cast<std::size_t>(output_size));
  for (std::int64_t o = 0; o < P; ++o) {
    const std::int64_t begin = o * S;
    const std::int64_t end = (o + 1) * S;
    const std::int64_t first = begin / P;
    const std::int64_t last = std::min(S, (end + P - 1) / P);  // exclusive
    const auto at = static_cast<std::size_t>(o);
    t.first[at] = static_cast<int>(first);
    t.count[at] = static_cast<int>(last - first);
    t.offset[at] = t.weights.size();
    std::int64_t covered = 0;
    std::int64_t given = 0;
    for (std::int64_t s = first; s < last; ++s) {
      covered += std::min(end, (s + 1) * P) - std::max(begin, s * P);
      // Rounds the running total, not each overlap, and stores the difference from the previous
      // total. The overlaps of an output index sum to S, so the last total is exactly 256. With S
      // = 3 and P = 2, output 0 overlaps 2 and 1 units: the totals are 171 and 256, the weights
      // 171 and 85.
      const std::int64_t upto = (covered * weight_one + S / 2) / S;
      t.weights.push_back(static_cast<std::uint32_t>(upto - given));
      given = upto;
    }
  }
  return t;
}

ScreenScaler::ScreenScaler(int screen_width, int screen_height, int picture_width, int picture_height,
                           std::span<const Rgb> palette, PixelFormat format)
    : screen_width_(screen_width),
      screen_height_(screen_height),
      picture_width_(picture_width),
      picture_height_(picture_height),
      format_(format) {
  if (screen_width <= 0 || screen_height <= 0 || picture_width <= 0 || picture_height <= 0)
    throw std::invalid_argument("a screen and a picture need at least one pixel");
  columns_ = taps(screen_width, picture_width);
  rows_ = taps(screen_height, picture_height);
  reach_first_.assign(static_cast<std::size_t>(screen_width), picture_width);
  reach_last_.assign(static_cast<std::size_t>(screen_width), 0);
  for (int x = 0; x < picture_width; ++x) {
    const auto at = static_cast<std::size_t>(x);
    for (int c = columns_.first[at]; c < columns_.first[at] + columns_.count[at]; ++c) {
      const auto column = static_cast<std::size_t>(c);
      reach_first_[column] = std::min(reach_first_[column], x);
      reach_last_[column] = x + 1;
    }
  }
  for (std::size_t c = 0; c < channels_.size(); ++c) {
    const Rgb rgb = palette.empty() ? Rgb{0, 0, 0} : palette[std::min(c, palette.size() - 1)];
    channels_[c] = {rgb.r, rgb.g, rgb.b};
    solid_[c] = pixel(rgb.r, rgb.g, rgb.b);
  }
}

std::pair<int, int> ScreenScaler::picture_rows(int first_row, int last_row) const {
  return covered(first_row, last_row, screen_height_, picture_height_);
}

std::pair<int, int> ScreenScaler::picture_columns(int first_column, int last_column) const {
  return covered(first_column, last_column, screen_width_, picture_width_);
}

void ScreenScaler::scale(std::span<const std::uint8_t> pixels, int first, int last, std::uint32_t* out,
                         std::size_t pitch) {
  first = std::clamp(first, 0, picture_height_);
  last = std::clamp(last, first, picture_height_);
  scale(pixels, PictureRect{0, first, picture_width_, last - first}, out, pitch);
}

void ScreenScaler::scale(std::span<const std::uint8_t> pixels, PictureRect area, std::uint32_t* out,
                         std::size_t pitch) {
  const int left = area.x;
  const int right = area.x + area.width;
  const int first = area.y;
  const int last = area.y + area.height;
  if (left < 0 || first < 0 || right > picture_width_ || last > picture_height_)
    throw std::invalid_argument("the area is not inside the picture");
  if (left >= right || first >= last) return;
  if (pixels.size() != static_cast<std::size_t>(screen_width_) * static_cast<std::size_t>(screen_height_))
    throw std::invalid_argument("the pixels are not those of the scaler's screen");

  // Colour 0 across and down (its channels times the weights, which add up to `weight_one`), which
  // most of a picture is.
  constexpr std::uint32_t half_across = weight_one / 2;
  const std::array<std::uint32_t, 3>& none = channels_[0];
  const std::uint32_t none_colour = pixel(none[0], none[1], none[2]);

  // First across: the screen rows that these picture rows need, the part of each that the area's
  // columns need, scaled to the picture width, with the weighted sums of the channels and also as
  // finished colours; only the area's picture columns that the row's pixels of other colours reach
  // are worked out (the row's spans), the rest is colour 0's.
  const int source_first = rows_.first[static_cast<std::size_t>(first)];
  const int source_last =
      rows_.first[static_cast<std::size_t>(last - 1)] + rows_.count[static_cast<std::size_t>(last - 1)];
  const int source_left = columns_.first[static_cast<std::size_t>(left)];
  const int source_right =
      columns_.first[static_cast<std::size_t>(right - 1)] + columns_.count[static_cast<std::size_t>(right - 1)];
  const auto width = static_cast<std::size_t>(picture_width_);
  const auto area_width = static_cast<std::size_t>(right - left);
  const auto source_rows = static_cast<std::size_t>(source_last - source_first);
  // The rows across hold colour 0's sums outside their spans, from one call to the next.
  const std::array<std::uint16_t, 3> none_across{static_cast<std::uint16_t>(none[0] * weight_one),
                                                 static_cast<std::uint16_t>(none[1] * weight_one),
                                                 static_cast<std::uint16_t>(none[2] * weight_one)};
  const auto clear_across = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) std::copy(none_across.begin(), none_across.end(), &across_[3 * i]);
  };
  if (across_.size() < source_rows * width * 3) {
    across_.resize(source_rows * width * 3);
    clear_across(0, across_.size() / 3);
  }
  across_colours_.resize(source_rows * width);
  across_spans_.resize(source_rows);
  for (int s = source_first; s < source_last; ++s) {
    const std::uint8_t* line = &pixels[static_cast<std::size_t>(s) * static_cast<std::size_t>(screen_width_)];
    const auto row = static_cast<std::size_t>(s - source_first);
    std::uint16_t* to = &across_[row * width * 3];
    std::uint32_t* colours = &across_colours_[row * width];
    std::vector<Span>& spans = across_spans_[row];
    spans.clear();
    int done = left;  // the picture columns below this one are worked out
    for (int c = source_left; c < source_right; ++c) {
      // Eight pixels of colour 0 at a time, where they come so.
      if ((c & 7) == 0 && c + 8 <= source_right) {
        std::uint64_t eight;
        std::memcpy(&eight, line + c, sizeof eight);
        if (eight == 0) {
          c += 7;
          continue;
        }
      }
      if (line[c] == 0) continue;
      const auto column = static_cast<std::size_t>(c);
      const int from_x = std::max(done, reach_first_[column]);
      const int to_x = std::min(right, reach_last_[column]);
      if (from_x >= to_x) continue;
      if (!spans.empty() && spans.back().last == from_x) spans.back().last = to_x;
      else spans.push_back({from_x, to_x});
      done = to_x;
      for (auto x = static_cast<std::size_t>(from_x); x < static_cast<std::size_t>(to_x); ++x) {
        const std::uint8_t* from = line + columns_.first[x];
        const int count = columns_.count[x];
        if (count == 1) {  // wholly inside one screen pixel
          const auto& ch = channels_[from[0]];
          to[3 * x] = static_cast<std::uint16_t>(ch[0] * weight_one);
          to[3 * x + 1] = static_cast<std::uint16_t>(ch[1] * weight_one);
          to[3 * x + 2] = static_cast<std::uint16_t>(ch[2] * weight_one);
          colours[x] = solid_[from[0]];
          continue;
        }
        const std::uint32_t* w = &columns_.weights[columns_.offset[x]];
        std::uint32_t r = 0, g = 0, b = 0;
        for (int k = 0; k < count; ++k) {
          const auto& ch = channels_[from[k]];
          r += w[k] * ch[0];
          g += w[k] * ch[1];
          b += w[k] * ch[2];
        }
        to[3 * x] = static_cast<std::uint16_t>(r);
        to[3 * x + 1] = static_cast<std::uint16_t>(g);
        to[3 * x + 2] = static_cast<std::uint16_t>(b);
        colours[x] = pixel((r + half_across) >> 8, (g + half_across) >> 8, (b + half_across) >> 8);
      }
    }
  }

  // Then down: a picture row wholly inside one screen row is that row across; the others blend
  // the rows across that they cover. Outside the spans of those rows it is colour 0. Picture
  // column x goes to the area's column x - left.
  constexpr std::uint32_t half = weight_one * weight_one / 2;
  constexpr int shift = 16;  // weight_one squared is 1 << 16
  for (int y = first; y < last; ++y) {
    const auto at = static_cast<std::size_t>(y);
    const int count = rows_.count[at];
    const auto source = static_cast<std::size_t>(rows_.first[at] - source_first);
    std::uint32_t* to = out + static_cast<std::size_t>(y - first) * pitch;
    fill(to, area_width, none_colour);
    if (count == 1) {
      const std::uint32_t* colours = &across_colours_[source * width];
      for (const Span& span : across_spans_[source])
        std::copy(colours + span.first, colours + span.last, to + (span.first - left));
      continue;
    }
    // The spans of the rows blended, in order (each row's are in order already).
    const auto earlier = [](Span a, Span b) { return a.first < b.first; };
    merged_.clear();
    for (int k = 0; k < count; ++k) {
      const std::vector<Span>& spans = across_spans_[source + static_cast<std::size_t>(k)];
      const auto middle = static_cast<std::ptrdiff_t>(merged_.size());
      merged_.insert(merged_.end(), spans.begin(), spans.end());
      std::inplace_merge(merged_.begin(), merged_.begin() + middle, merged_.end(), earlier);
    }
    if (merged_.empty()) continue;
    const std::uint32_t* w = &rows_.weights[rows_.offset[at]];
    const std::uint16_t* from = &across_[source * width * 3];
    int done = left;
    for (const Span& span : merged_) {
      const auto end = static_cast<std::size_t>(span.last);
      for (auto x = static_cast<std::size_t>(std::max(done, span.first)); x < end; ++x) {
        std::uint32_t r = half, g = half, b = half;
        for (int k = 0; k < count; ++k) {
          const std::uint16_t* p = from + static_cast<std::size_t>(k) * width * 3 + 3 * x;
          r += w[k] * p[0];
          g += w[k] * p[1];
          b += w[k] * p[2];
        }
        to[x - static_cast<std::size_t>(left)] = pixel(r >> shift, g >> shift, b >> shift);
      }
      done = std::max(done, span.last);
    }
  }
  for (std::size_t row = 0; row < source_rows; ++row) {
    for (const Span& span : across_spans_[row]) {
      clear_across(row * width + static_cast<std::size_t>(span.first),
                   row * width + static_cast<std::size_t>(span.last));
    }
  }
}

std::span<const PictureRect> ShownPixels::update(const Screen& screen) {
  const std::vector<std::uint8_t>& pixels = screen.pixels();
  const int width = screen.width();
  const int height = screen.height();
  changed_.clear();
  if (pixels_.size() != pixels.size()) {
    pixels_ = pixels;
    if (width > 0 && height > 0) changed_.push_back({0, 0, width, height});
    return changed_;
  }
  const auto row_bytes = static_cast<std::size_t>(width);
  const int tiles = (width + tile_width - 1) / tile_width;
  open_.clear();
  for (int top = 0; top < height; top += tile_height) {
    const int bottom = std::min(height, top + tile_height);
    tiles_.assign(static_cast<std::size_t>(tiles), 0);
    bool changed = false;
    for (int y = top; y < bottom; ++y) {
      const std::uint8_t* now = &pixels[static_cast<std::size_t>(y) * row_bytes];
      std::uint8_t* shown = &pixels_[static_cast<std::size_t>(y) * row_bytes];
      if (std::memcmp(now, shown, row_bytes) == 0) continue;
      for (int t = 0; t < tiles; ++t) {
        const auto x = static_cast<std::size_t>(t * tile_width);
        const std::size_t n = std::min<std::size_t>(tile_width, row_bytes - x);
        if (std::memcmp(now + x, shown + x, n) != 0) tiles_[static_cast<std::size_t>(t)] = 1;
      }
      std::memcpy(shown, now, row_bytes);
      changed = true;
    }
    // The runs of changed tiles, each joined to a rectangle of the same columns that reaches
    // down to this band, or a rectangle of its own.
    still_open_.clear();
    for (int t = 0; changed && t < tiles;) {
      if (tiles_[static_cast<std::size_t>(t)] == 0) {
        ++t;
        continue;
      }
      int end = t;
      while (end < tiles && tiles_[static_cast<std::size_t>(end)] != 0) ++end;
      const int x = t * tile_width;
      const int w = std::min(width, end * tile_width) - x;
      const auto above = std::find_if(open_.begin(), open_.end(),
                                      [&](std::size_t i) { return changed_[i].x == x && changed_[i].width == w; });
      if (above != open_.end()) {
        changed_[*above].height = bottom - changed_[*above].y;
        still_open_.push_back(*above);
      } else {
        still_open_.push_back(changed_.size());
        changed_.push_back({x, top, w, bottom - top});
      }
      t = end;
    }
    std::swap(open_, still_open_);
  }
  return changed_;
}

DisplayCamera::DisplayCamera(const ScreenMode& mode, int output_width, int output_height) {
  image_.width = std::max(0, output_width);
  image_.height = std::max(0, output_height);
  image_.pixels.assign(static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height), 0);
  rect_ = picture_rect(image_.width, image_.height);
  if (rect_.width > 0 && rect_.height > 0)
    scaler_.emplace(mode.width, mode.height, rect_.width, rect_.height, palette(mode.colours));
}

const DisplayImage& DisplayCamera::take(const Screen& screen) {
  if (!scaler_) return image_;
  // The border stays black: only the picture's rectangle is drawn.
  std::uint32_t* origin = &image_.pixels[static_cast<std::size_t>(rect_.y) * static_cast<std::size_t>(image_.width) +
                                         static_cast<std::size_t>(rect_.x)];
  scaler_->scale(screen.pixels(), 0, rect_.height, origin, static_cast<std::size_t>(image_.width));
  return image_;
}

DisplayImage display_image(const Screen& screen, int output_width, int output_height) {
  DisplayCamera camera(screen.mode(), output_width, output_height);
  camera.take(screen);
  return std::move(camera).image();
}

}  // namespace mesh
