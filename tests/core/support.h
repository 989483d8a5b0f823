#pragma once
// Small tools shared by the tests: a sink that records every pixel a plot sets, a surface that
// counts its evaluations, and a run of a variant on the offscreen console.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/offscreen/offscreen.h"
#include "program/run.h"
#include "program/variant.h"

namespace mesh::testing_support {

struct SetPixel {
  float column, row;
  std::uint8_t colour;
  bool operator==(const SetPixel&) const = default;
};

struct RecordingSink {
  std::vector<SetPixel> calls;
  void set_pixel(float column, float row, std::uint8_t colour) { calls.push_back({column, row, colour}); }
  std::size_t count(float column, float row) const {
    std::size_t n = 0;
    for (const SetPixel& p : calls) n += p.column == column && p.row == row;
    return n;
  }
};

template <class Surface>
struct Counting {
  Surface surface;
  mutable long evaluations = 0;
  float operator()(float x, float y) const {
    ++evaluations;
    return surface(x, y);
  }
};

// The parameters, and the plot input, of a variant's demonstration for these answers typed at its
// prompts: parameter entry itself on the offscreen console.
SurfaceParameters accepted(const Variant& variant, int demo, float line, float dot, float angle);
plot::PlotInput input_for(const Variant& variant, int demo, float line, float dot, float angle);

// The whole picture of a demonstration as the program draws it, on a fresh screen.
Screen picture(const Variant& variant, int demo, float line, float dot, float angle);

// Number of pixels that differ between two screens of the same mode.
std::size_t differing_pixels(const Screen& a, const Screen& b);

// Whether each frame (the pixels of a screen of the mode) is the blank screen with the first so
// many of the plot's pixel writes, more of them frame by frame: a picture shown as it is drawn,
// in the plot's own order.
::testing::AssertionResult frames_follow(const std::vector<std::vector<std::uint8_t>>& frames,
                                         const std::vector<SetPixel>& writes, const ScreenMode& mode);

// Runs the program with the key script and records each choice screen and its tones.
struct Shot {
  std::string text;  // the text grid, 25 lines
  int demo;
  SurfaceParameters parameters;
  std::size_t tones;
};
struct Session {
  std::vector<Shot> entries;  // the screen just before the picture's clear
  std::vector<Shot> choices;  // the screen at each choice prompt
  int status = 0;             // 0 after E; ConsoleStop status otherwise
  std::string report;
  std::vector<RecordedTone> tones;
  bool ended = false;
};
Session run_session(const Variant& variant, std::string_view script, double start_seconds = 43200.0);

}  // namespace mesh::testing_support
