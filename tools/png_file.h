#pragma once
// Saving the screen as an 8-bit indexed PNG: each pixel's value is its colour number.
#include <filesystem>

#include "console/screen.h"

namespace mesh {

// Returns false (and leaves no half-written file) if the file cannot be written.
bool write_indexed_png(const std::filesystem::path& path, const Screen& screen);

}  // namespace mesh
