#pragma once
// Saving the screen as an 8-bit indexed PNG, each pixel's value its colour number, and a picture
// of it as an 8-bit RGB PNG. The files hold nothing but the pixels and, for the indexed one, the
// palette: no time or other chunk, so the same screen always gives the same bytes.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "console/display_scale.h"
#include "console/screen.h"

namespace mesh {

// The bytes of the PNG file. Throw std::bad_alloc when memory runs out (and rgb_png
// std::invalid_argument for a picture without pixels).
std::string indexed_png(const Screen& screen);
// Any indexed picture: width × height colour numbers, row by row, and the colours they stand for.
std::string indexed_png(int width, int height, std::span<const std::uint8_t> pixels, std::span<const Rgb> palette);
std::string rgb_png(const DisplayImage& image);

// Writes the picture's file whole (see write_whole_files); returns false, leaving no file or part
// of one, if it cannot be written.
bool write_rgb_png(const std::filesystem::path& path, const DisplayImage& image);

}  // namespace mesh
