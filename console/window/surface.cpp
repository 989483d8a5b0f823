// The window's own surface as its painter: the picture goes into the surface at its place as the
// presenter hands it, and a frame puts on the display only what changed since the one before (a
// slow drawing's new dots, a typed digit, the cursor's bar), the whole window only when it lost
// what it showed or the picture is new. A frame then costs what changed, not the window's size.
// A picture stretched to its place (a window larger than the largest picture) is kept in a surface
// of its own and stretched into the window's whole at each frame that changed it: SDL gives no
// renderer to a window that has a surface.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/window/painter.h"

namespace mesh::window {

namespace {

class SurfacePainter final : public Painter {
 public:
  explicit SurfacePainter(SDL_Window* window) : window_(window) {}

  ~SurfacePainter() override { SDL_FreeSurface(stretched_); }
  SurfacePainter(const SurfacePainter&) = delete;
  SurfacePainter& operator=(const SurfacePainter&) = delete;

  std::optional<std::pair<int, int>> output_size() override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return std::nullopt;
    return std::pair{surface->w, surface->h};
  }

  std::pair<int, int> largest_picture(int width, int height) override { return {width, height}; }

  bool make_picture(PictureRect placement, int width, int height) override {
    drop_picture();
    if (placement.width != width || placement.height != height) {
      SDL_Surface* surface = SDL_GetWindowSurface(window_);
      if (surface == nullptr) return false;
      stretched_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, surface->format->format);
      if (stretched_ == nullptr) return false;
    }
    placement_ = placement;
    has_picture_ = true;
    return true;
  }

  void drop_picture() override {
    SDL_FreeSurface(stretched_);
    stretched_ = nullptr;
    stretch_due_ = false;
    has_picture_ = false;
    changed_.clear();
  }

  bool has_picture() const override { return has_picture_; }

  void picture_area(PictureRect area, const std::uint32_t* pixels, std::size_t pitch) override {
    // Into the stretched picture at the area's own place, or into the window at the picture's.
    SDL_Surface* surface = stretched_ != nullptr ? stretched_ : SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    const int left = stretched_ != nullptr ? 0 : placement_.x;
    const int top = stretched_ != nullptr ? 0 : placement_.y;
    const SDL_Rect at = clipped(surface, {left + area.x, top + area.y, area.width, area.height});
    if (at.w <= 0 || at.h <= 0) return;
    const std::uint32_t* from =
        pixels + static_cast<std::size_t>(at.y - top - area.y) * pitch + static_cast<std::size_t>(at.x - left - area.x);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* to = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(at.y) * surface->pitch +
               static_cast<std::ptrdiff_t>(at.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(at.w, at.h, SDL_PIXELFORMAT_RGB888, from, static_cast<int>(pitch * sizeof(std::uint32_t)),
                      surface->format->format, to, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (stretched_ != nullptr) stretch_due_ = true;
    else changed_.push_back(at);
  }

  void draw(PictureRect placement, const std::optional<PictureRect>& bar, Rgb ink, bool whole) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || !has_picture_) return;
    if (stretched_ != nullptr && (stretch_due_ || whole)) {
      // Smoothly where the window takes the picture's format as it is (four bytes a pixel),
      // else pixel by pixel.
      SDL_Rect to = clipped(surface, {placement.x, placement.y, placement.width, placement.height});
      if (SDL_SoftStretchLinear(stretched_, nullptr, surface, &to) != 0)
        SDL_BlitScaled(stretched_, nullptr, surface, &to);
      changed_.push_back(to);
      stretch_due_ = false;
    }
    if (bar) {
      const SDL_Rect over = clipped(surface, {bar->x, bar->y, bar->width, bar->height});
      SDL_FillRect(surface, &over, SDL_MapRGB(surface->format, ink.r, ink.g, ink.b));
      changed_.push_back(over);
    }
    if (whole) {
      // Black around the picture, in four bands, so that the picture is never cleared first.
      const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
      const int bottom = placement.y + placement.height;
      const int right = placement.x + placement.width;
      for (const SDL_Rect& band :
           {SDL_Rect{0, 0, surface->w, placement.y}, SDL_Rect{0, bottom, surface->w, surface->h - bottom},
            SDL_Rect{0, placement.y, placement.x, placement.height},
            SDL_Rect{right, placement.y, surface->w - right, placement.height}}) {
        if (band.w > 0 && band.h > 0) SDL_FillRect(surface, &band, black);
      }
      SDL_UpdateWindowSurface(window_);
    } else {
      std::erase_if(changed_, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
      if (!changed_.empty()) SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size()));
    }
    changed_.clear();
  }

  // The surface as the frames left it.
  DisplayImage read(PictureRect /*placement*/, const std::optional<PictureRect>& /*bar*/, Rgb /*ink*/) override {
    DisplayImage image;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || !has_picture_) return image;
    image.width = surface->w;
    image.height = surface->h;
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {};
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGB888, image.pixels.data(),
                      image.width * static_cast<int>(sizeof(std::uint32_t)));
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    for (std::uint32_t& p : image.pixels) p &= 0x00FFFFFFu;
    return image;
  }

 private:
  static SDL_Rect clipped(const SDL_Surface* surface, SDL_Rect r) {
    const int left = std::max(r.x, 0);
    const int top = std::max(r.y, 0);
    const int right = std::min(r.x + r.w, surface->w);
    const int bottom = std::min(r.y + r.h, surface->h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
  }

  SDL_Window* window_;
  PictureRect placement_;
  bool has_picture_ = false;
  std::vector<SDL_Rect> changed_;     // of the window, since the last frame
  SDL_Surface* stretched_ = nullptr;  // the picture, while it is stretched to its place
  bool stretch_due_ = false;          // the stretched picture changed since the last frame
};

// The window's formats whose pixels the picture goes into as it is: 8 bits a channel.
bool takes_the_picture(Uint32 format) {
  switch (format) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_BGRA8888:
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_BGRX8888:
    case SDL_PIXELFORMAT_RGB24:
    case SDL_PIXELFORMAT_BGR24: return true;
    default: return false;
  }
}

}  // namespace

// Asked before the surface is made: a window with a surface takes no renderer of the GPU after.
std::unique_ptr<Painter> surface_painter(SDL_Window* window, std::string& failure) {
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  if (!takes_the_picture(format)) {
    failure = std::string("the window's pixels are ") + SDL_GetPixelFormatName(format);
    return nullptr;
  }
  if (SDL_GetWindowSurface(window) == nullptr) {
    failure = SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SurfacePainter>(window);
}

}  // namespace mesh::window
