// The animation file: its frames, decoded in order over one another, are the screens it was given,
// in the screen's palette, each standing for its own time; frames too close together are taken
// together; a file that cannot be made says why.
#include "tools/gif_file.h"

#include <gif_lib.h>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#include "builds/mesh200.h"
#include "builds/mesh350.h"
#include "console/palette.h"

namespace mesh {
namespace {

struct Decoded {
  std::vector<std::vector<std::uint8_t>> pictures;  // each frame over the ones before it
  std::vector<int> delays;                           // hundredths of a second
  std::vector<Rgb> palette;
  bool loops = false;
};

Decoded decode(const std::string& path, int width, int height) {
  Decoded d;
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

std::string temporary(const std::string& name) { return ::testing::TempDir() + "gif-" + name; }

TEST(GifAnimation, FramesDecodeToTheScreensInOrder) {
  for (const Build* build : {&builds::mesh200, &builds::mesh350}) {
    const std::string path = temporary(std::string(build->name) + ".gif");
    Screen screen(build->mode);
    std::vector<std::vector<std::uint8_t>> shown;
    {
      GifAnimation gif(path, build->mode);
      ASSERT_FALSE(gif.failed()) << *gif.failed();
      const double times[] = {0, 0.04, 0.04, 0.10, 0.105, 0.5};  // a repeat, and one 5 ms after the one before
      for (int f = 0; f < 6; ++f) {
        if (f != 2) screen.set_pixel(static_cast<float>(10 * f + 3), static_cast<float>(f + 1), screen.foreground());
        if (f == 5) {
          screen.locate(25, 1);
          screen.print("Press <R>epeat");
        }
        gif.add(screen, times[f]);
        shown.push_back(screen.pixels());
      }
      gif.finish(3.0);
      ASSERT_FALSE(gif.failed()) << *gif.failed();
    }
    const Decoded d = decode(path, build->mode.width, build->mode.height);
    // The frames at 0.04 s are one, and so are those at 0.10 and 0.105 s.
    ASSERT_EQ(d.pictures.size(), 4u) << build->name;
    EXPECT_EQ(d.pictures[0], shown[0]);
    EXPECT_EQ(d.pictures[1], shown[2]);
    EXPECT_EQ(d.pictures[2], shown[4]);
    EXPECT_EQ(d.pictures[3], shown[5]);
    EXPECT_EQ(d.delays, (std::vector<int>{4, 6, 40, 300}));
    const auto colours = palette(build->mode.colours);
    ASSERT_EQ(d.palette.size(), colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
      EXPECT_TRUE(d.palette[i].r == colours[i].r && d.palette[i].g == colours[i].g && d.palette[i].b == colours[i].b);
    EXPECT_TRUE(d.loops);
    std::remove(path.c_str());
  }
}

TEST(GifAnimation, AFileThatCannotBeMadeSaysWhy) {
  GifAnimation gif(temporary("no/such/folder/x.gif"), builds::mesh200.mode);
  ASSERT_TRUE(gif.failed());
  EXPECT_EQ(*gif.failed(), "No such file or directory");
  gif.add(Screen(builds::mesh200.mode), 0);  // nothing more happens
  gif.finish(1);
}

}  // namespace
}  // namespace mesh
