// The heights once per radius: the cache itself, and every program's pictures drawn through it
// against the same pictures with each height computed at every point, write for write, in each
// evaluation type.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "arith/evaluation.h"
#include "plot/heights.h"
#include "program/variant.h"
#include "tests/core/support.h"
#include "variants/mesh200.h"
#include "variants/mesh350.h"
#include "variants/meshsolo.h"

namespace mesh {
namespace {

using plot::HeightCache;

// A surface whose radius is its x, and whose height counts how often it is computed.
struct Counted {
  float offset = 0;
  mutable int computed = 0;
  float radius(float x, float) const { return x; }
  float height(float r) const {
    ++computed;
    return r * 2 + offset;
  }
};

// The heights of the radii through the cache, a run at a time as a plot asks for them.
std::vector<float> through(HeightCache& cache, const Counted& surface, const std::vector<float>& radii, int run) {
  std::vector<float> z(radii.size());
  for (std::size_t at = 0; at < radii.size(); at += static_cast<std::size_t>(run)) {
    const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(run), radii.size() - at));
    cache.heights(
        surface, count,
        [&](int k) {
          return std::pair{radii[at + static_cast<std::size_t>(k)], 0.0f};
        },
        z.data() + at);
  }
  return z;
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  return true;
}

TEST(HeightCache, ComputesEachRadiusOnceAPictureAndForgetsThemAtClear) {
  auto cache = std::make_unique<HeightCache>();
  // Repeats within a run, across runs, neighbouring floats, and the two zeros: each a radius of
  // its own.
  const float next = std::nextafter(1.0f, 2.0f);
  const std::vector<float> radii{1, 2, 1, 1, 3, 0.0f, -0.0f, 2, next, 3, 4, 1, -0.0f, next};
  const Counted first{0};
  const std::vector<float> z = through(*cache, first, radii, 5);
  EXPECT_EQ(first.computed, 7);
  std::vector<float> direct;
  direct.reserve(radii.size());
  for (const float r : radii) direct.push_back(first.height(r));
  EXPECT_TRUE(same_bits(z, direct));

  // Another surface on the same radii, after a clear: its own heights, computed anew.
  cache->clear();
  const Counted second{100};
  const std::vector<float> again = through(*cache, second, radii, 3);
  EXPECT_EQ(second.computed, 7);
  EXPECT_FLOAT_EQ(again[0], 102);
}

TEST(HeightCache, GivesEveryHeightRightWhenFullAndForRadiiItCannotKeep) {
  auto cache = std::make_unique<HeightCache>();
  std::vector<float> radii;
  radii.reserve(40000 + 40000 / 7 + 4);
  for (int i = 0; i < 40000; ++i) radii.push_back(static_cast<float>(i) * 0.001f);  // more than it keeps
  for (int i = 0; i < 40000; i += 7) radii.push_back(static_cast<float>(i) * 0.001f);
  // The not-a-numbers, the one whose bits would mark a free slot among them.
  radii.push_back(std::bit_cast<float>(0xFFFFFFFFu));
  radii.push_back(std::bit_cast<float>(0xFFFFFFFFu));
  radii.push_back(std::numeric_limits<float>::quiet_NaN());
  const Counted surface;
  const std::vector<float> z = through(*cache, surface, radii, 65);
  for (std::size_t i = 0; i < radii.size(); ++i) {
    const float expected = radii[i] * 2;
    ASSERT_TRUE(std::bit_cast<std::uint32_t>(z[i]) == std::bit_cast<std::uint32_t>(expected) ||
                (std::isnan(z[i]) && std::isnan(expected)))
        << i;
  }
  EXPECT_LT(surface.computed, static_cast<int>(radii.size()));
}

// The pixel writes of a picture, in order.
template <class E, Heights H>
std::vector<testing_support::SetPixel> writes(const Variant& variant, int demo, float line, float dot, float angle) {
  testing_support::RecordingSink sink;
  plot::Stores stores;
  draw_demonstration<E, testing_support::RecordingSink, H>(
      demo, testing_support::input_for(variant, demo, line, dot, angle), stores, sink);
  return sink.calls;
}

struct Answers {
  float line, dot, angle;  // 0 takes the default
};

template <class E>
void expect_same_writes(const Variant& variant, const std::vector<Answers>& answers) {
  for (int demo = 1; demo <= demonstration_count; ++demo) {
    for (const Answers& a : answers) {
      const auto once = writes<E, Heights::once_per_radius>(variant, demo, a.line, a.dot, a.angle);
      const auto every = writes<E, Heights::at_every_point>(variant, demo, a.line, a.dot, a.angle);
      EXPECT_FALSE(once.empty());
      EXPECT_TRUE(once == every) << variant.name << ", demonstration " << demo << " at " << a.line << ", " << a.dot
                                 << ", " << a.angle << ": " << once.size() << " writes against " << every.size();
    }
  }
}

// The defaults, the largest densities, densities that are no power of two or whole number, and
// angles from overhead to beyond a turn.
const std::vector<Answers> many_answers{{0, 0, 0},           {8, 64, 0},  {8, 8, 0},     {3, 7, 0},  {2.3f, 33.5f, 0},
                                        {0.7f, 5.5f, 61.3f}, {5, 33, 45}, {0, 0, 0.01f}, {0, 0, 90}, {0, 0, 400}};

TEST(OncePerRadius, TheSamePicturesAsAtEveryPointInSinglePrecision) {
  expect_same_writes<plot::Single>(variants::mesh200, many_answers);
  expect_same_writes<plot::Single>(variants::mesh350, many_answers);
}

TEST(OncePerRadius, TheSamePicturesAsAtEveryPointInTheExtendedTypes) {
  expect_same_writes<plot::FastExtended<plot::Extended>>(variants::meshsolo, many_answers);
  expect_same_writes<plot::Extended>(variants::meshsolo, many_answers);
  // The integer extended type (the page's, where long double is not the x87 format) is slow: the
  // defaults and the largest densities.
  expect_same_writes<plot::SoftExtended>(variants::meshsolo, {{0, 0, 0}, {8, 64, 0}});
}

}  // namespace
}  // namespace mesh
