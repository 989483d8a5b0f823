// The keyboard loop's waits as a backend sees them: how long a wait for a key and a pause ask
// the backend to wait, for every timeout the program could give, sensible or not.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "console/keyboard_loop.h"

namespace mesh {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr KeyboardLoop::Moment day = 86'400'000;  // in the clock's milliseconds
constexpr double shortest_pause = 0.001;          // seconds: a moment of the clock

// A backend's side on a clock of whole milliseconds that moves only when the loop waits: a wait
// with a deadline lasts until it, and a wait without one ends with a key heard.
class Clock final : public KeyboardLoop::Events {
 public:
  struct Waited {
    std::optional<Moment> until;  // as a time from the start
    KeyboardLoop::Wait why;
  };

  Moment now() override { return time; }
  Moment after(double seconds) override { return time + std::llround(seconds * 1000); }
  bool wait(std::optional<Moment> until, KeyboardLoop::Wait why) override {
    waits.push_back({until, why});
    if (!until) return !loop->hear(Key{'k'});
    time = std::max(time, *until);
    return true;
  }

  KeyboardLoop* loop = nullptr;
  Moment time = 0;
  std::vector<Waited> waits;
};

struct Loop {
  Loop() { clock.loop = &loop; }
  Clock clock;
  KeyboardLoop loop{clock, shortest_pause};
};

struct TimeoutCase {
  double seconds;
  std::optional<KeyboardLoop::Moment> waits_until;  // none: it only looks
};

void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class NextKey : public testing::TestWithParam<TimeoutCase> {};

// 0, a negative time and not a number only look; an infinite or too long a time waits a day.
TEST_P(NextKey, WaitsAsLongAsTheTimeoutSaysAtMostADay) {
  Loop l;
  EXPECT_EQ(l.loop.next_key(static_cast<float>(GetParam().seconds)), std::nullopt);
  ASSERT_GE(l.clock.waits.size(), 1u);
  EXPECT_EQ(l.clock.waits[0].until, 0);  // the look at the keys heard so far
  if (!GetParam().waits_until) {
    EXPECT_EQ(l.clock.waits.size(), 1u);
    EXPECT_EQ(l.clock.time, 0);
    return;
  }
  ASSERT_EQ(l.clock.waits.size(), 2u);
  EXPECT_EQ(l.clock.waits[1].until, GetParam().waits_until);
  EXPECT_EQ(l.clock.waits[1].why, KeyboardLoop::Wait::key_until);
}

INSTANTIATE_TEST_SUITE_P(Timeouts, NextKey,
                         testing::Values(TimeoutCase{0, {}}, TimeoutCase{-0.0, {}}, TimeoutCase{-1, {}},
                                         TimeoutCase{-inf, {}}, TimeoutCase{nan, {}}, TimeoutCase{1.5, 1500},
                                         TimeoutCase{86400, day}, TimeoutCase{1e30, day}, TimeoutCase{inf, day}));

TEST(NextKey, WithoutATimeoutWaitsForAKey) {
  Loop l;
  EXPECT_EQ(l.loop.next_key(std::nullopt), Key{'k'});
  ASSERT_EQ(l.clock.waits.size(), 2u);
  EXPECT_EQ(l.clock.waits[1].until, std::nullopt);
  EXPECT_EQ(l.clock.waits[1].why, KeyboardLoop::Wait::key);
}

TEST(NextKey, AKeyInTheBufferIsTakenWithoutWaiting) {
  Loop l;
  EXPECT_TRUE(l.loop.hear(Key{'a'}));
  EXPECT_EQ(l.loop.next_key(10.0f), Key{'a'});
  EXPECT_EQ(l.clock.waits.size(), 1u);  // only the look
}

struct PauseCase {
  double seconds;
  KeyboardLoop::Moment lasts;  // ms
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class Pause : public testing::TestWithParam<PauseCase> {};

// A pause waits its time, from the shortest pause to a day; a time that is no finite number waits
// the shortest pause.
TEST_P(Pause, WaitsItsTimeWithinItsBounds) {
  Loop l;
  l.loop.pause(static_cast<float>(GetParam().seconds));
  EXPECT_EQ(l.clock.time, GetParam().lasts);
  ASSERT_FALSE(l.clock.waits.empty());
  for (const Clock::Waited& w : l.clock.waits) EXPECT_EQ(w.why, KeyboardLoop::Wait::pause);
}

INSTANTIATE_TEST_SUITE_P(Pauses, Pause,
                         testing::Values(PauseCase{2.5, 2500}, PauseCase{0, 1}, PauseCase{-3, 1}, PauseCase{-inf, 1},
                                         PauseCase{nan, 1}, PauseCase{inf, 1}, PauseCase{1e9, day},
                                         PauseCase{86400, day}));

TEST(Pause, KeysHeardMeanwhileStayInTheBuffer) {
  Loop l;
  EXPECT_TRUE(l.loop.hear(Key{'a'}));
  l.loop.pause(1.0f);
  EXPECT_TRUE(l.loop.has_key());
  EXPECT_EQ(l.loop.next_key(0.0f), Key{'a'});
}

}  // namespace
}  // namespace mesh
