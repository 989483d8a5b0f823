#pragma once
// mesh200: the 640×200 screen with 2 colours and 8×8 text cells; every arithmetic step rounded to
// single precision.
#include "program/variant.h"

namespace mesh::variants {

using plot::default_colour;
using plot::oblique;
using plot::upright;

inline constinit const Variant mesh200{
    .name = "mesh200",
    .mode = {.width = 640, .height = 200, .colours = 2, .font = &font_8x8},
    .entry = {},  // the questions of the demonstration table
    // clang-format off
    //  column offset           vertical  base  horizon  lower-horizon     demonstration
    //                          scale     row   start    pixels
    .display = {{
        {upright(30),            30,  90, 200, default_colour},  // 1
        {upright(30),            30, 110, 200, default_colour},  // 2
        {upright(30),            30, 100, 200, default_colour},  // 3
        {upright(30),            30, 100, 200, default_colour},  // 4
        {upright(30),            30, 110, 200, default_colour},  // 5
        {oblique(25, -124.5f),   30, 100, 200, default_colour},  // 6
        {oblique(25, -124.5f),   30,  90, 200, default_colour},  // 7
        {upright(30),            30, 110, 200, default_colour},  // 8
        {upright(30),            30, 120, 200, default_colour},  // 9
        {upright(30),            30, 100, 200, default_colour},  // 10
        {upright(30),            30, 100, 200, default_colour},  // 11
        {oblique(25, -124.5f),   30, 100, 200, default_colour},  // 12
    }},
    // clang-format on
    .last_index_rule = plot::LastIndexRule::product_first,
    .arithmetic = arithmetic_in<plot::Single>,
    .icon_demonstration = 1,  // rings rippling down a cone
};

}  // namespace mesh::variants
