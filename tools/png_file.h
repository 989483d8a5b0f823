#pragma once
// Saving the screen as an indexed PNG, each pixel's value its colour number, and a picture of it
// (the screen as the window shows it) as a PNG of its colours. The files hold nothing but the
// pixels and the palette: no time or other chunk, so the same screen always gives the same bytes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/display_scale.h"
#include "console/screen.h"

namespace mesh {

// Writes PNG files, keeping its compressors and buffers from one file to the next (setting them
// up costs more than compressing a screen). Each member throws std::bad_alloc when memory runs
// out.
class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // The screen with its palette, at the fewest bits a pixel that hold its colour numbers (1 for
  // two colours, 4 for sixteen), every row unfiltered and compressed by runs alone. The page's
  // Save picture writes the same bytes (web/save.js).
  std::string indexed(const Screen& screen);
  // Any indexed picture the same way: width × height colour numbers, row by row, and the colours
  // they stand for.
  std::string indexed(int width, int height, std::span<const std::uint8_t> pixels, std::span<const Rgb> colours);

  // The picture with a palette of its colours in the order they first appear, when it has at most
  // 256 of them, and else as RGB; each row unfiltered or as the difference from the row above,
  // whichever is smaller. Throws std::invalid_argument for a picture without pixels.
  std::string picture(const DisplayImage& image);

 private:
  // The file of rows_, compressed by runs or by zlib's default search.
  std::string file(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type,
                   const std::vector<std::uint8_t>& palette, bool runs);

  struct Compressors;                         // zlib's streams, kept out of this header
  std::unique_ptr<Compressors> compressors_;  // from the first file on
  std::vector<std::uint8_t> rows_;            // what is compressed: each row its filter byte and its bytes
  std::vector<std::uint8_t> indices_;         // a picture's pixels as palette indices or RGB bytes
  std::vector<std::uint8_t> compressed_;
};

// The bytes of a PNG file of the screen or the picture, as PngEncoder writes them.
std::string indexed_png(const Screen& screen);
std::string picture_png(const DisplayImage& image);

// Writes the picture's file whole (see write_whole_files); returns false, leaving no file or part
// of one, if it cannot be written.
bool write_picture_png(const std::filesystem::path& path, const DisplayImage& image);

}  // namespace mesh
