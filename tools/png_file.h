#pragma once
// Saving the screen as an 8-bit indexed PNG, each pixel's value its colour number, and a picture
// of it as an 8-bit RGB PNG. The files hold nothing but the pixels and, for the indexed one, the
// palette: no time or other chunk, so the same screen always gives the same bytes.
#include <filesystem>
#include <string>

#include "console/display_scale.h"
#include "console/screen.h"

namespace mesh {

// The bytes of the PNG file. Throw std::bad_alloc when memory runs out (and rgb_png
// std::invalid_argument for a picture without pixels).
std::string indexed_png(const Screen& screen);
std::string rgb_png(const DisplayImage& image);

// Writes the picture's file whole (see write_whole_files); returns false, leaving no file or part
// of one, if it cannot be written.
bool write_rgb_png(const std::filesystem::path& path, const DisplayImage& image);

}  // namespace mesh
