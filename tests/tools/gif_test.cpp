// The animation: its frames, decoded in order over one another, are the screens it was given, in
// the screen's palette, each standing for its own time; frames too close together are taken
// together.
#include "tests/tools/gif_reading.h"
#include "tools/gif_file.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "console/palette.h"
#include "variants/mesh200.h"
#include "variants/mesh350.h"

namespace mesh {
namespace {

std::string temporary(const std::string& name) { return ::testing::TempDir() + "gif-" + name; }

TEST(GifAnimation, FramesDecodeToTheScreensInOrder) {
  for (const Variant* variant : {&variants::mesh200, &variants::mesh350}) {
    const std::string path = temporary(std::string(variant->name) + ".gif");
    Screen screen(variant->mode);
    std::vector<std::vector<std::uint8_t>> shown;
    {
      GifAnimation gif(variant->mode);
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
      const std::optional<std::string> bytes = gif.finish(3.0);
      ASSERT_TRUE(bytes) << *gif.failed();
      std::ofstream(path, std::ios::binary) << *bytes;
    }
    const testing_support::Gif d = testing_support::read_gif(path, variant->mode.width, variant->mode.height);
    // The frames at 0.04 s are one, and so are those at 0.10 and 0.105 s.
    ASSERT_EQ(d.pictures.size(), 4u) << variant->name;
    EXPECT_EQ(d.pictures[0], shown[0]);
    EXPECT_EQ(d.pictures[1], shown[2]);
    EXPECT_EQ(d.pictures[2], shown[4]);
    EXPECT_EQ(d.pictures[3], shown[5]);
    EXPECT_EQ(d.delays, (std::vector<int>{4, 6, 40, 300}));
    const auto colours = palette(variant->mode.colours);
    ASSERT_EQ(d.palette.size(), colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
      EXPECT_TRUE(d.palette[i].r == colours[i].r && d.palette[i].g == colours[i].g && d.palette[i].b == colours[i].b);
    EXPECT_TRUE(d.loops);
    std::remove(path.c_str());
  }
}

}  // namespace
}  // namespace mesh
