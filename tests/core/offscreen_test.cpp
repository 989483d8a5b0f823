// The offscreen console: key scripts, the simulated clock, recorded tones, running out of keys.
#include "console/offscreen.h"

#include <gtest/gtest.h>

namespace mesh {
namespace {

const ScreenMode mode{640, 200, 2, &font_8x8};

TEST(KeyScript, EscapesAndDelays) {
  const auto keys = parse_key_script("a\\n\\e\\b\\l\\u\\\\\\wR\\w\\wE");
  const std::vector<std::pair<Key, int>> expected{
      {"a", 0}, {keys::enter, 0}, {keys::escape, 0}, {keys::backspace, 0}, {keys::left, 0},
      {keys::up, 0}, {"\\", 0}, {"R", 1}, {"E", 3}};
  ASSERT_EQ(keys.size(), expected.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].key, expected[i].first) << i;
    EXPECT_EQ(keys[i].delay_seconds, expected[i].second) << i;
  }
}

TEST(KeyScript, BadEscapesAreRefused) {
  EXPECT_THROW(parse_key_script("\\x"), std::invalid_argument);
  EXPECT_THROW(parse_key_script("abc\\"), std::invalid_argument);
}

TEST(OffscreenClock, MovesInTicksOnlyWhileTheProgramWaits) {
  OffscreenConsole console(mode, parse_key_script("k"), 43200.0);
  EXPECT_EQ(console.clock(), 43200.0f);
  EXPECT_EQ(console.clock(), 43200.0f);
  console.pause(1.5f);  // 27.3 ticks: the clock moves on by 28
  EXPECT_EQ(console.elapsed_ticks(), 28);
  EXPECT_EQ(console.clock(), static_cast<float>((43200.0 * 18.2 + 28) / 18.2));
  console.pause(0.0f);  // at least one tick
  EXPECT_EQ(console.elapsed_ticks(), 29);
}

TEST(OffscreenClock, ReturnsToZeroAtMidnight) {
  OffscreenConsole console(mode, parse_key_script("k"), 86399.9);
  EXPECT_GT(console.clock(), 86399.0f);
  console.pause(0.2f);
  EXPECT_LT(console.clock(), 1.0f);
}

TEST(OffscreenKeys, TypedAheadKeysWaitAndLaterKeysArriveOnTime) {
  OffscreenConsole console(mode, parse_key_script("a\\wb"));
  EXPECT_EQ(console.poll_key(), Key("a"));
  EXPECT_EQ(console.poll_key(), std::nullopt);  // b is still a second away
  EXPECT_EQ(console.next_key(0.5f), std::nullopt);
  EXPECT_EQ(console.elapsed_ticks(), 10);
  EXPECT_EQ(console.wait_key(), "b");  // waiting brings the clock to its arrival
  EXPECT_EQ(console.elapsed_ticks(), 19);
}

TEST(OffscreenKeys, WaitingWithNoKeyLeftEndsTheRun) {
  OffscreenConsole console(mode, {});
  EXPECT_EQ(console.poll_key(), std::nullopt);
  try {
    console.wait_key();
    FAIL() << "no stop";
  } catch (const ConsoleStop& stop) {
    EXPECT_EQ(stop.status, OffscreenConsole::keys_ran_out);
  }
  EXPECT_THROW(console.pause(1.5f), ConsoleStop);
}

TEST(OffscreenTones, AreRecordedWithTheClock) {
  OffscreenConsole console(mode, {}, 100.0);
  console.tone(1000, 2);
  ASSERT_EQ(console.tones().size(), 1u);
  EXPECT_EQ(console.tones()[0].frequency, 1000.0f);
  EXPECT_EQ(console.tones()[0].ticks, 2.0f);
  EXPECT_EQ(console.tones()[0].clock, console.clock());
}

}  // namespace
}  // namespace mesh
