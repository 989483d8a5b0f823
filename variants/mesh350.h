#pragma once
// mesh350: the 640×350 screen with 16 colours and 8×14 text cells; a larger picture, yellow
// lower-horizon dots in some demonstrations, and two changed validation rules. Every arithmetic
// step is rounded to single precision, as in mesh200.
#include "program/variant.h"

namespace mesh::variants {

using plot::default_colour;
using plot::oblique;
using plot::upright;
using plot::yellow;

inline constinit const Variant mesh350{
    .name = "mesh350",
    .mode = {.width = 640, .height = 350, .colours = 16, .font = &font_8x14},
    // Angles above 360 are accepted from demonstration 6 on; demonstration 9 takes dot densities
    // up to 8 only.
    .entry = {.any_angle_from = 6, .own_dot_limit_demo = 9, .own_dot_limit = 8},
    // clang-format off
    //  column offset           vertical  base  horizon  lower-horizon     demonstration
    //                          scale     row   start    pixels
    .display = {{
        {upright(60),            60, 175, 200, yellow        },  // 1
        {upright(60),            60, 175, 100, yellow        },  // 2
        {upright(55),            55, 175, 200, yellow        },  // 3
        {upright(60),            60, 175, 100, yellow        },  // 4
        {upright(60),            60, 175, 100, default_colour},  // 5
        {oblique(42, -209.5f),   50, 175, 200, default_colour},  // 6
        {oblique(42, -209.5f),   50, 175, 200, yellow        },  // 7
        {upright(60),            60, 175, 100, default_colour},  // 8
        {upright(60),            60, 175, 100, yellow        },  // 9
        {upright(60),            60, 175, 200, default_colour},  // 10
        {upright(60),            60, 175, 200, default_colour},  // 11
        {oblique(42, -209.5f),   55, 175, 200, default_colour},  // 12
    }},
    // clang-format on
    .last_index_rule = plot::LastIndexRule::product_first,
    .arithmetic = arithmetic_in<plot::Single>,
    .icon_demonstration = 3,  // a wave with its third harmonic, yellow underneath
};

}  // namespace mesh::variants
