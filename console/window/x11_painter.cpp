// Xlib's own painter of the window (x11.h): the picture as an image in the display's own pixel
// format, put into the window with XPutImage, for the displays whose colours SDL's renderers
// cannot draw in.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#include "console/window/x11.h"

namespace mesh::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// A channel of 8 bits as the bits of `mask` hold it, and back.
unsigned long to_mask(std::uint8_t value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long largest = mask >> shift;
  return ((value * largest + 127) / 255) << shift;
}

std::uint8_t from_mask(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long largest = mask >> shift;
  return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + largest / 2) / largest);
}

int distance(Rgb a, Rgb b) {
  const int r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
  return r * r + g * g + bl * bl;
}

Rgb rgb(std::uint32_t xrgb) {
  return {static_cast<std::uint8_t>(xrgb >> 16), static_cast<std::uint8_t>(xrgb >> 8), static_cast<std::uint8_t>(xrgb)};
}

std::uint32_t xrgb(Rgb c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

class ImagePainter final : public window::Painter {
 public:
  ImagePainter(SDL_Window* window, ::Display* display, Window id, const XWindowAttributes& attributes,
               std::span<const Rgb> palette)
      : window_(window),
        display_(display),
        id_(id),
        visual_(attributes.visual),
        depth_(attributes.depth),
        colormap_(attributes.colormap),
        gc_(XCreateGC(display, id, 0, nullptr)) {
    // Visuals of true colour take any colour at once; indexed ones the palette's colours, each
    // allocated, or the nearest the colour map has where it is full. They are shared colours of
    // the screen's own map where the window has the screen's visual: a map of the window's own
    // shows only once a window manager installs it, and none may.
    indexed_ = visual_->c_class != TrueColor && visual_->c_class != DirectColor;
    const int screen = XScreenNumberOfScreen(attributes.screen);
    if (indexed_ && visual_ == DefaultVisual(display, screen) && colormap_ != DefaultColormap(display, screen)) {
      colormap_ = DefaultColormap(display, screen);
      XSetWindowColormap(display, id, colormap_);
    }
    if (indexed_) {
      for (const Rgb& c : palette) palette_.push_back({c, allocate(c)});
    }
    black_ = pixel_of(0);
  }

  ~ImagePainter() override {
    drop_picture();
    if (!allocated_.empty())
      XFreeColors(display_, colormap_, allocated_.data(), static_cast<int>(allocated_.size()), 0);
    XFreeGC(display_, gc_);
  }
  ImagePainter(const ImagePainter&) = delete;
  ImagePainter& operator=(const ImagePainter&) = delete;

  std::optional<std::pair<int, int>> output_size() override {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return std::nullopt;
    return std::pair{width, height};
  }

  std::pair<int, int> largest_picture(int width, int height) override { return {width, height}; }

  // A picture smaller than its place (a window larger than the largest picture) is not
  // stretched, which Xlib cannot do: it stands in the middle of its place, black around it.
  bool make_picture(int width, int height, bool) override {
    drop_picture();
    image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image_ == nullptr) return false;
    bytes_.assign(static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height), 0);
    image_->data = bytes_.data();
    native_order_ = (std::endian::native == std::endian::little) == (image_->byte_order == LSBFirst);
    return true;
  }

  void drop_picture() override {
    if (image_ == nullptr) return;
    image_->data = nullptr;  // the bytes are the painter's own
    XDestroyImage(image_);
    image_ = nullptr;
    bytes_ = {};
  }

  bool has_picture() const override { return image_ != nullptr; }

  void picture_rows(int top, int bottom, const std::uint32_t* pixels, std::size_t pitch) override {
    for (int y = top; y < bottom; ++y) {
      const std::uint32_t* row = pixels + static_cast<std::size_t>(y - top) * pitch;
      char* to = image_->data + static_cast<std::size_t>(y) * static_cast<std::size_t>(image_->bytes_per_line);
      for (int x = 0; x < image_->width; ++x) put(to, x, y, pixel_of(row[x]));
    }
  }

  void draw(PictureRect placement, const std::optional<PictureRect>& bar, Rgb ink) override {
    const auto size = output_size();
    if (!size || image_ == nullptr) return;
    const PictureRect at = centred(placement);
    // Black around the picture, in four bands, so that the picture is never cleared first.
    XSetForeground(display_, gc_, black_);
    const auto [width, height] = *size;
    fill(0, 0, width, at.y);
    fill(0, at.y + at.height, width, height - (at.y + at.height));
    fill(0, at.y, at.x, at.height);
    fill(at.x + at.width, at.y, width - (at.x + at.width), at.height);
    XPutImage(display_, id_, gc_, image_, 0, 0, at.x, at.y, static_cast<unsigned>(at.width),
              static_cast<unsigned>(at.height));
    if (bar) {
      XSetForeground(display_, gc_, pixel_of(xrgb(ink)));
      fill(bar->x, bar->y, bar->width, bar->height);
    }
    XFlush(display_);
  }

  DisplayImage read(PictureRect placement, const std::optional<PictureRect>& bar, Rgb ink) override {
    DisplayImage image;
    const auto size = output_size();
    if (!size || image_ == nullptr) return image;
    draw(placement, bar, ink);
    image.width = size->first;
    image.height = size->second;
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    const PictureRect at = centred(placement);
    for (int y = 0; y < at.height; ++y)
      for (int x = 0; x < at.width; ++x)
        if (at.x + x < image.width && at.y + y < image.height)
          image.pixels[static_cast<std::size_t>(at.y + y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(at.x + x)] = xrgb_of(XGetPixel(image_, x, y));
    if (bar) {
      const std::uint32_t colour = xrgb_of(pixel_of(xrgb(ink)));
      for (int y = std::max(0, bar->y); y < std::min(image.height, bar->y + bar->height); ++y)
        for (int x = std::max(0, bar->x); x < std::min(image.width, bar->x + bar->width); ++x)
          image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)] = colour;
    }
    return image;
  }

 private:
  struct Entry {
    Rgb colour;
    unsigned long pixel;
  };

  unsigned long allocate(Rgb c) {
    XColor wanted{};
    wanted.red = static_cast<unsigned short>(c.r * 257);
    wanted.green = static_cast<unsigned short>(c.g * 257);
    wanted.blue = static_cast<unsigned short>(c.b * 257);
    wanted.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display_, colormap_, &wanted) != 0) {
      allocated_.push_back(wanted.pixel);
      return wanted.pixel;
    }
    // A colour map that is full: the nearest of its colours.
    std::vector<XColor> cells(static_cast<std::size_t>(std::max(1, visual_->map_entries)));
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i].pixel = i;
    XQueryColors(display_, colormap_, cells.data(), static_cast<int>(cells.size()));
    const auto nearest = std::min_element(cells.begin(), cells.end(), [&](const XColor& a, const XColor& b) {
      return distance(c, {static_cast<std::uint8_t>(a.red >> 8), static_cast<std::uint8_t>(a.green >> 8),
                          static_cast<std::uint8_t>(a.blue >> 8)}) <
             distance(c, {static_cast<std::uint8_t>(b.red >> 8), static_cast<std::uint8_t>(b.green >> 8),
                          static_cast<std::uint8_t>(b.blue >> 8)});
    });
    return nearest->pixel;
  }

  // The display's pixel for a colour: itself in true colour, the nearest of the palette in
  // indexed colour (where the scaling's blends between two rows fall on one of them).
  unsigned long pixel_of(std::uint32_t colour) {
    if (!indexed_)
      return to_mask(static_cast<std::uint8_t>(colour >> 16), visual_->red_mask) |
             to_mask(static_cast<std::uint8_t>(colour >> 8), visual_->green_mask) |
             to_mask(static_cast<std::uint8_t>(colour), visual_->blue_mask);
    if (const auto known = nearest_.find(colour); known != nearest_.end()) return known->second;
    const Rgb c = rgb(colour);
    const auto nearest = std::min_element(palette_.begin(), palette_.end(), [&](const Entry& a, const Entry& b) {
      return distance(c, a.colour) < distance(c, b.colour);
    });
    return nearest_[colour] = nearest->pixel;
  }

  // The colour a pixel of the display stands for: the palette's colour that it was chosen for.
  std::uint32_t xrgb_of(unsigned long pixel) const {
    if (!indexed_)
      return xrgb({from_mask(pixel, visual_->red_mask), from_mask(pixel, visual_->green_mask),
                   from_mask(pixel, visual_->blue_mask)});
    for (const Entry& e : palette_)
      if (e.pixel == pixel) return xrgb(e.colour);
    return 0;
  }

  void put(char* row, int x, int y, unsigned long pixel) {
    if (native_order_ && image_->bits_per_pixel == 32) {
      const auto value = static_cast<std::uint32_t>(pixel);
      std::memcpy(row + 4 * x, &value, 4);
    } else if (image_->bits_per_pixel == 8) {
      row[x] = static_cast<char>(pixel);
    } else {
      XPutPixel(image_, x, y, pixel);
    }
  }

  PictureRect centred(PictureRect placement) const {
    const int width = std::min(placement.width, image_->width);
    const int height = std::min(placement.height, image_->height);
    return {placement.x + (placement.width - width) / 2, placement.y + (placement.height - height) / 2, width, height};
  }

  void fill(int x, int y, int width, int height) {
    if (width > 0 && height > 0)
      XFillRectangle(display_, id_, gc_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  }

  SDL_Window* window_;
  ::Display* display_;
  Window id_;
  Visual* visual_;
  int depth_;
  Colormap colormap_;
  GC gc_;
  bool indexed_ = false;
  std::vector<Entry> palette_;
  std::vector<unsigned long> allocated_;
  std::unordered_map<std::uint32_t, unsigned long> nearest_;
  unsigned long black_ = 0;
  XImage* image_ = nullptr;
  std::vector<char> bytes_;
  bool native_order_ = true;
};

}  // namespace

std::unique_ptr<window::Painter> image_painter(SDL_Window* window, const ScreenMode& mode) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0 ||
      attributes.visual == nullptr)
    return nullptr;
  return std::make_unique<ImagePainter>(window, info.info.x11.display, info.info.x11.window, attributes,
                                        palette(mode.colours));
}

#else

std::unique_ptr<window::Painter> image_painter(SDL_Window*, const ScreenMode&) { return nullptr; }

#endif

}  // namespace mesh::x11
