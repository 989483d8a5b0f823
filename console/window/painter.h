#pragma once
// Where the window's frames are made: SDL's renderer, with a texture that holds the picture, or,
// on an X11 display whose colours SDL has no renderer for (8-bit indexed colour, 30-bit colour),
// an image that Xlib puts into the window itself (x11.h). The window backend hands either the
// picture as the presenter scales it and asks for frames; neither knows the program's screen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/display_scale.h"
#include "console/palette.h"

struct SDL_Window;

namespace mesh::window {

class Painter {
 public:
  virtual ~Painter() = default;

  // The window's output in pixels (on a high-density display more than the window has points);
  // nothing where it cannot be told now.
  virtual std::optional<std::pair<int, int>> output_size() = 0;
  // The largest picture it can hold, each way, at most `width` × `height`.
  virtual std::pair<int, int> largest_picture(int width, int height) = 0;
  // Makes ready for a picture of `width` × `height` (its rows come next), shown stretched where
  // `stretched`; returns whether it could. The picture before is gone.
  virtual bool make_picture(int width, int height, bool stretched) = 0;
  // Forgets the picture (its memory with it): it is made again at the next frame.
  virtual void drop_picture() = 0;
  virtual bool has_picture() const = 0;
  // The picture's rows [top, bottom) are new: 0x00RRGGBB pixels, row after row, `pitch` apart.
  virtual void picture_rows(int top, int bottom, const std::uint32_t* pixels, std::size_t pitch) = 0;
  // Shows a frame: the output black, the picture in `placement`, and the text cursor's bar over
  // it in `ink` where there is one.
  virtual void draw(PictureRect placement, const std::optional<PictureRect>& bar, Rgb ink) = 0;
  // The frame that draw() shows, read back: the whole output in 0x00RRGGBB pixels.
  virtual DisplayImage read(PictureRect placement, const std::optional<PictureRect>& bar, Rgb ink) = 0;
};

// SDL's renderer of the window, of the given SDL_RendererFlags; nothing, with SDL's reason in
// `failure`, where SDL has none.
std::unique_ptr<Painter> renderer_painter(SDL_Window* window, std::uint32_t flags, std::string& failure);

}  // namespace mesh::window
