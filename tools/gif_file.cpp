#include "tools/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/palette.h"

namespace mesh {

int GifAnimation::take(GifFileType* gif, const unsigned char* bytes, int length) {
  static_cast<GifAnimation*>(gif->UserData)
      ->bytes_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  return length;
}

GifAnimation::GifAnimation(const ScreenMode& mode) : width_(mode.width), height_(mode.height) {
  int error = 0;
  gif_ = EGifOpen(this, &GifAnimation::take, &error);
  if (gif_ == nullptr) {
    fail(error);
    return;
  }
  EGifSetGifVersion(gif_, true);
  std::vector<GifColorType> colours;
  for (const Rgb& c : palette(mode.colours)) colours.push_back({c.r, c.g, c.b});
  // GifMakeMapObject gives null unless the count is a power of two; the test of map below turns
  // that into a failure.
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  const int bits = GifBitSize(static_cast<int>(colours.size()));
  const bool ok = map != nullptr && EGifPutScreenDesc(gif_, width_, height_, bits, 0, map) == GIF_OK;
  // EGifPutScreenDesc keeps its own copy of the map, so this one is freed either way.
  GifFreeMapObject(map);
  // The application extension that makes viewers play the animation again and again.
  static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType forever[] = {1, 0, 0};
  if (!ok || EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof netscape, netscape) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof forever, forever) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK) {
    fail(gif_->Error);
    return;
  }
  written_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0xFF);  // nothing yet
}

GifAnimation::~GifAnimation() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

void GifAnimation::fail(int error) {
  if (!failure_) failure_ = GifErrorString(error) != nullptr ? GifErrorString(error) : "an unknown GIF error";
}

void GifAnimation::add(const Screen& screen, double seconds) {
  if (failure_) return;
  if (has_pending_) {
    const std::int64_t stands = std::llround(seconds * 100) - written_centiseconds_;
    if (stands < 2) {  // too soon after the frame before: this one replaces it
      pending_ = screen.pixels();
      return;
    }
    write_frame(pending_, stands);
  }
  pending_ = screen.pixels();
  has_pending_ = true;
}

std::optional<std::string> GifAnimation::finish(double hold_seconds) {
  if (failure_) return std::nullopt;
  if (has_pending_) write_frame(pending_, std::max<std::int64_t>(2, std::llround(hold_seconds * 100)));
  int error = 0;
  if (EGifCloseFile(gif_, &error) != GIF_OK) fail(error);
  gif_ = nullptr;
  if (failure_) return std::nullopt;
  return std::move(bytes_);
}

void GifAnimation::write_frame(const std::vector<std::uint8_t>& pixels, std::int64_t centiseconds) {
  constexpr std::int64_t longest = 0xFFFF;  // a frame's delay is 16 bits of hundredths
  written_centiseconds_ += centiseconds;
  // The frame, then as many frames as its time needs that change nothing; none shorter than 2
  // hundredths, which viewers would show for a tenth.
  while (!failure_ && centiseconds > 0) {
    std::int64_t part = std::min(centiseconds, longest);
    if (centiseconds - part == 1) --part;
    write_image(pixels, static_cast<int>(part));
    centiseconds -= part;
  }
}

void GifAnimation::write_image(const std::vector<std::uint8_t>& pixels, int centiseconds) {
  // The rectangle in which this frame differs from the picture so far; at least one pixel, so
  // that even a frame that changes nothing holds its time.
  int left = width_, right = -1, top = height_, bottom = -1;
  for (int y = 0; y < height_; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    if (std::memcmp(&pixels[row], &written_[row], static_cast<std::size_t>(width_)) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    for (int x = 0; x < width_; ++x) {
      if (pixels[row + static_cast<std::size_t>(x)] == written_[row + static_cast<std::size_t>(x)]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (right < 0) left = right = top = bottom = 0;

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // each frame stays under the next
  control.DelayTime = centiseconds;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto length = EGifGCBToExtension(&control, extension);
  const int width = right - left + 1;
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
            EGifPutImageDesc(gif_, left, top, width, bottom - top + 1, false, nullptr) == GIF_OK;
  for (int y = top; ok && y <= bottom; ++y) {
    const std::size_t at =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(left);
    std::copy_n(&pixels[at], width, &written_[at]);
    ok = EGifPutLine(gif_, const_cast<GifPixelType*>(&pixels[at]), width) == GIF_OK;
  }
  if (!ok) fail(gif_->Error);
}

}  // namespace mesh
