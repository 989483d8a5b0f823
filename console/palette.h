#pragma once
// The colours the screen's colour numbers stand for.
#include <array>
#include <cstdint>
#include <span>

namespace mesh {

struct Rgb {
  std::uint8_t r, g, b;
};

inline constexpr std::array<Rgb, 16> sixteen_colours{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};
inline constexpr std::array<Rgb, 2> two_colours{{{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}}};

// The colours of a hidden-dots map (plot/visits.h): black where the plot left nothing, white where
// it set a pixel, and a dim violet of its own, which no picture uses, where the floating horizon
// left a visited point out.
inline constexpr std::array<Rgb, 3> hidden_map_colours{{{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x80, 0x50, 0xC0}}};

// The palette of a screen with `colours` colours (2 or 16).
inline std::span<const Rgb> palette(int colours) {
  if (colours == 2) return two_colours;
  return sixteen_colours;
}

}  // namespace mesh
