#pragma once
// meshsolo: the self-contained program on the 640×480 screen with 16 colours, 8×14 text cells
// on the top 350 rows. Every expression is evaluated in extended precision (x86-64 long double,
// 64-bit significand) and rounded to single precision only when it is stored: computed in double
// with a bound on its distance from the extended value, and in the extended type itself wherever
// that bound cannot prove the stored float, the comparison or the floor (arith/fast_extended.h). The oblique sweep
// takes its column offset and the last index of a cut sweep line from the unrounded position k/d.
#include "program/variant.h"

namespace mesh::variants {

using plot::default_colour;
using plot::oblique_centred;
using plot::upright;
using plot::yellow;

inline constinit const Variant meshsolo{
    .name = "meshsolo",
    .mode = {.width = 640, .height = 480, .colours = 16, .font = &font_8x14},
    .entry = {.any_angle_from = 6, .own_dot_limit_demo = 9, .own_dot_limit = 8},  // as mesh350's
    // clang-format off
    //  column offset           vertical  base  horizon  lower-horizon     demonstration
    //                          scale     row   start    pixels
    .display = {{
        {upright(70),            70, 175, 200, yellow        },  // 1
        {upright(70),            60, 175, 100, yellow        },  // 2
        {upright(65),            55, 175, 200, yellow        },  // 3
        {upright(70),            70, 175, 100, yellow        },  // 4
        {upright(70),            70, 175, 100, default_colour},  // 5
        {oblique_centred(52),    60, 175, 200, default_colour},  // 6
        {oblique_centred(42),    60, 175, 200, yellow        },  // 7
        {upright(70),            70, 175, 100, default_colour},  // 8
        {upright(70),            70, 175, 100, yellow        },  // 9
        {upright(70),            70, 175, 200, default_colour},  // 10
        {upright(70),            70, 175, 200, default_colour},  // 11
        {oblique_centred(52),    65, 175, 200, default_colour},  // 12
    }},
    // clang-format on
    .last_index_rule = plot::LastIndexRule::position_first,
    .arithmetic = arithmetic_in<plot::FastExtended<plot::Extended>>,
    .needs_whole_mode = true,
    .icon_demonstration = 6,  // three terms of a square wave's series
};

}  // namespace mesh::variants
