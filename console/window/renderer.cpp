// SDL's renderer as the window's painter: the picture in a texture that each frame copies into
// the window, with the text cursor over it.
#include <SDL.h>

#include <algorithm>

#include "console/window/painter.h"

namespace mesh::window {

namespace {

// Draws frames through an SDL renderer it owns, from one streaming texture. make_picture must
// succeed before picture_rows can fill that texture; draw and read then both compose the frame
// through draw_frame, so what is read back matches what is shown. Rows stay in the texture between
// frames, so only changed ones need sending.
class RendererPainter final : public Painter {
 public:
  explicit RendererPainter(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~RendererPainter() override {
    // The texture goes first, since destroying the renderer also frees its textures and would
    // leave texture_ dangling.
    drop_picture();
    SDL_DestroyRenderer(renderer_);
  }
  // A copy would destroy the same renderer and texture a second time.
  RendererPainter(const RendererPainter&) = delete;
  RendererPainter& operator=(const RendererPainter&) = delete;

  std::optional<std::pair<int, int>> output_size() override {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return std::nullopt;
    return std::pair{width, height};
  }

  std::pair<int, int> largest_picture(int width, int height) override {
    SDL_RendererInfo info{};
    // A limit of zero means the renderer states none; then, or when the query fails, the requested
    // size stands.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
      return {std::min(width, info.max_texture_width), std::min(height, info.max_texture_height)};
    return {width, height};
  }

  bool make_picture(int width, int height, bool stretched) override {
    drop_picture();
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) return false;
    width_ = width;
    // An unstretched picture is copied pixel for pixel, so nearest keeps it exact; linear smooths
    // an enlarged one.
    SDL_SetTextureScaleMode(texture_, stretched ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return true;
  }

  void drop_picture() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    // The null marks the picture as gone for has_picture and keeps a second call from freeing it
    // twice.
    texture_ = nullptr;
  }

  bool has_picture() const override { return texture_ != nullptr; }

  void picture_rows(int top, int bottom, const std::uint32_t* pixels, std::size_t pitch) override {
    const SDL_Rect changed{0, top, width_, bottom - top};
    // The pitch arrives in pixels but SDL wants bytes: 640 pixels become 2560.
    SDL_UpdateTexture(texture_, &changed, pixels, static_cast<int>(pitch * sizeof(std::uint32_t)));
  }

  void draw(PictureRect placement, const std::optional<PictureRect>& bar, Rgb ink) override {
    draw_frame(placement, bar, ink);
    SDL_RenderPresent(renderer_);
  }

  DisplayImage read(PictureRect placement, const std::optional<PictureRect>& bar, Rgb ink) override {
    DisplayImage image;
    const auto size = output_size();
    if (!size || texture_ == nullptr) return image;
    image.width = size->first;
    image.height = size->second;
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    // The back buffer's contents are undefined after a present, so the read must come between
    // drawing and presenting.
    draw_frame(placement, bar, ink);  // what was presented, drawn again to be read back
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, image.pixels.data(),
                         image.width * static_cast<int>(sizeof(std::uint32_t)));
    SDL_RenderPresent(renderer_);
    // The format leaves the top byte unused, so it is cleared to give 0x00RRGGBB.
    for (std::uint32_t& p : image.pixels) p &= 0x00FFFFFFu;
    return image;
  }

 private:
  void draw_frame(PictureRect placement, const std::optional<PictureRect>& bar, Rgb ink) {
    // The cursor's ink may still be the draw colour from the frame before, and the clear uses that
    // colour.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect where{placement.x, placement.y, placement.width, placement.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &where);
    if (!bar) return;
    // The text cursor, drawn over the picture only.
    const SDL_Rect over{bar->x, bar->y, bar->width, bar->height};
    SDL_SetRenderDrawColor(renderer_, ink.r, ink.g, ink.b, 255);
    SDL_RenderFillRect(renderer_, &over);
  }

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
};

}  // namespace

std::unique_ptr<Painter> renderer_painter(SDL_Window* window, std::uint32_t flags, std::string& failure) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (renderer == nullptr) {
    failure = SDL_GetError();
    return nullptr;
  }
  // The painter takes over the renderer and destroys it.
  return std::make_unique<RendererPainter>(renderer);
}

}  // namespace mesh::window
