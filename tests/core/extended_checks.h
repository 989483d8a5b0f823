#pragma once
// What the tests of the extended-precision types share (extended_test.cpp, SoftExtended against
// the x87 unit; fast_extended_test.cpp, FastExtended against the extended type): floats compared
// as the program stores them, the viewing angles to prepare, and the answers to draw meshsolo's
// pictures with.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "plot/demonstration.h"
#include "program/variant.h"
#include "variants/meshsolo.h"

namespace mesh::testing_support {

// The same float, bit for bit: what a plot stores decides its pixels, and where both sides give
// not a number, its sign and payload are the one the x87 unit chooses.
inline testing::AssertionResult same_float(float got, float want) {
  if (std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << got << " (" << std::hexfloat << got << "), the reference gives "
                                     << want << " (" << want << ")";
}

// The viewing angle of `degrees` prepared in the evaluation types A and B: the same floats.
template <class A, class B>
testing::AssertionResult same_viewing_angle(float degrees) {
  const plot::ViewingAngle a = plot::prepare_angle<A>(degrees), b = plot::prepare_angle<B>(degrees);
  for (const auto& [got, want] : {std::pair{a.theta, b.theta}, {a.sin_theta, b.sin_theta}, {a.cos_theta, b.cos_theta}})
    if (testing::AssertionResult same = same_float(got, want); !same) return same << " at " << degrees << " degrees";
  return testing::AssertionSuccess();
}

// Angles to prepare: the defaults' neighbours and the edges (zeros, a right angle, half and whole
// turns, beyond a turn, the largest floats), and `count` more, half of them anywhere from 0 to
// 360 and half any positive finite float.
inline std::vector<float> viewing_angles_to_try(unsigned seed, int count) {
  std::vector<float> angles = {0, -0.0f, 0.01f, 45, 89.9f, 90, 180, 270, 359.9f, 360, 400, 1e30f, 1e38f, FLT_MAX};
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    angles.push_back(i % 2 ? std::uniform_real_distribution<float>(0, 360)(random)
                           : std::bit_cast<float>(static_cast<std::uint32_t>(random() % 0x7f7fffff)));
  }
  return angles;
}

// Answers typed at the questions of a demonstration of meshsolo (0 takes the default).
struct PictureAnswers {
  int demo;
  float line, dot, angle;
};

inline void PrintTo(const PictureAnswers& a, std::ostream* os) {
  *os << "demo " << a.demo << " answers " << a.line << ", " << a.dot << ", " << a.angle;
}

// Every demonstration at its defaults, at the largest densities it takes and at densities that
// are no power of two; the answers where the extended precision moves pixels; angles from above,
// from the side and from below, and beyond a turn (taken from demonstration 6 on, the default
// before it); and fractional and negative densities.
inline std::vector<PictureAnswers> meshsolo_answers() {
  std::vector<PictureAnswers> all;
  for (int demo = 1; demo <= demonstration_count; ++demo) {
    all.push_back({demo, 0, 0, 0});
    all.push_back({demo, 8, entry_profile(variants::meshsolo, demo).max_dot_density, 0});
    all.push_back({demo, 3, 7, 0});
  }
  all.push_back({1, 5, 33, 45});
  const float angles[] = {0.01f, 89.9f, 90, 180, 359.9f, 400, 1e30f, 1e38f};
  for (int k = 0; k < 8; ++k) {
    all.push_back({1 + k, 0, 0, angles[k]});
    all.push_back({5 + k, 0, 0, angles[k]});
  }
  for (int demo : {1, 3, 5, 6, 8, 10, 12}) {
    all.push_back({demo, 2.3f, 33.5f, 0});
    all.push_back({demo, 0.7f, 5.5f, 61.3f});
    all.push_back({demo, -3, 0, 0});
    all.push_back({demo, 0, -2, 0});
  }
  return all;
}

}  // namespace mesh::testing_support
