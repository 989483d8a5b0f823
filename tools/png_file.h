#pragma once
// Saving the screen as an 8-bit indexed PNG, each pixel's value its colour number, and a picture
// of it as an 8-bit RGB PNG. The files hold nothing but the pixels and, for the indexed one, the
// palette: no time or other chunk, so the same screen always gives the same bytes.
#include <filesystem>

#include "console/display_scale.h"
#include "console/screen.h"

namespace mesh {

// Returns false (and leaves no half-written file) if the file cannot be written.
bool write_indexed_png(const std::filesystem::path& path, const Screen& screen);
bool write_rgb_png(const std::filesystem::path& path, const DisplayImage& image);

}  // namespace mesh
