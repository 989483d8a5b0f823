#pragma once
// Reading an animated GIF back for the tests: each frame as the picture it leaves, over the ones
// before it, with its time and the file's palette.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/palette.h"

namespace mesh::testing_support {

struct Gif {
  std::vector<std::vector<std::uint8_t>> pictures;  // each frame over the ones before it
  std::vector<int> delays;                          // hundredths of a second
  std::vector<Rgb> palette;
  bool loops = false;
};

inline Gif read_gif(const std::string& path, int width, int height) {
  Gif d;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "cannot read " << path << ": " << GifErrorString(gif ? gif->Error : error);
    if (gif != nullptr) DGifCloseFile(gif, nullptr);
    return d;
  }
  EXPECT_EQ(gif->SWidth, width);
  EXPECT_EQ(gif->SHeight, height);
  for (int i = 0; gif->SColorMap && i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType& c = gif->SColorMap->Colors[i];
    d.palette.push_back({c.Red, c.Green, c.Blue});
  }
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int k = 0; k < image.ExtensionBlockCount; ++k) {
      const ExtensionBlock& e = image.ExtensionBlocks[k];
      if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 && std::memcmp(e.Bytes, "NETSCAPE2.0", 11) == 0)
        d.loops = true;
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    d.delays.push_back(control.DelayTime);
    const GifImageDesc& at = image.ImageDesc;
    for (int y = 0; y < at.Height; ++y)
      for (int x = 0; x < at.Width; ++x)
        picture[static_cast<std::size_t>((at.Top + y) * width + at.Left + x)] = image.RasterBits[y * at.Width + x];
    d.pictures.push_back(picture);
  }
  DGifCloseFile(gif, nullptr);
  return d;
}

}  // namespace mesh::testing_support
