// The offscreen backend: key scripts, the simulated clock, recorded tones, running out of keys.
#include "console/offscreen/offscreen.h"

#include <gtest/gtest.h>

namespace mesh {
namespace {

TEST(KeyScript, EscapesAndDelays) {
  const auto keys = parse_key_script("a\\n\\e\\b\\l\\u\\\\\\wR\\w\\wE");
  const std::vector<std::pair<Key, int>> expected{{Key{'a'}, 0},        {keys::enter, 0}, {keys::escape, 0},
                                                  {keys::backspace, 0}, {keys::left, 0},  {keys::up, 0},
                                                  {Key{'\\'}, 0},       {Key{'R'}, 1},    {Key{'E'}, 3}};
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

TEST(OffscreenClock, MovesOnlyWhileTheProgramWaitsAndReadsWholeTicks) {
  OffscreenBackend backend(parse_key_script("k"), 43200.0);
  EXPECT_EQ(backend.clock(), 43200.0f);
  EXPECT_EQ(backend.clock(), 43200.0f);
  backend.pause(1.5f);  // 27.3 ticks: the clock reads the 27th
  EXPECT_NEAR(backend.elapsed(), 1.5, 1e-6);
  EXPECT_EQ(backend.elapsed_ticks(), 27);
  EXPECT_EQ(backend.clock(), static_cast<float>((43200.0 * 18.2 + 27) / 18.2));
  backend.pause(0.05f);  // on into the 28th
  EXPECT_EQ(backend.elapsed_ticks(), 28);
  const double before = backend.elapsed();
  backend.pause(0.0f);  // a pause always lets some time pass
  EXPECT_GT(backend.elapsed(), before);
}

TEST(OffscreenClock, ReturnsToZeroAtMidnightAndAPauseEndsThere) {
  OffscreenBackend backend(parse_key_script("k"), 86399.9);
  EXPECT_GT(backend.clock(), 86399.0f);
  backend.pause(5.0f);
  EXPECT_EQ(backend.clock(), 0.0f);
  EXPECT_LT(backend.elapsed(), 0.2);
}

TEST(OffscreenKeys, TypedAheadKeysWaitAndLaterKeysArriveOnTheirTick) {
  OffscreenBackend backend(parse_key_script("a\\wb"));
  EXPECT_EQ(backend.next_key(0.0f), Key{'a'});
  EXPECT_EQ(backend.next_key(0.0f), std::nullopt);  // b is still a second away
  EXPECT_EQ(backend.next_key(0.5f), std::nullopt);
  EXPECT_NEAR(backend.elapsed(), 0.5, 1e-6);
  EXPECT_EQ(backend.next_key(std::nullopt), Key{'b'});  // waiting brings the clock to its arrival
  EXPECT_EQ(backend.elapsed_ticks(), 19);               // the first tick at or after 1 s
  EXPECT_NEAR(backend.elapsed(), 19 / 18.2, 1e-9);
}

// The program would wait for ever, or beep and look again for ever; a pause ends of itself.
TEST(OffscreenKeys, LookingForAKeyWithNoneLeftEndsTheRun) {
  for (const std::optional<float> timeout :
       {std::optional<float>{}, std::optional<float>{0.0f}, std::optional<float>{1.5f}}) {
    OffscreenBackend backend(parse_key_script("k"));
    EXPECT_EQ(backend.next_key(timeout), Key{'k'});
    backend.pause(1.5f);
    try {
      backend.next_key(timeout);
      ADD_FAILURE() << "no stop";
    } catch (const ConsoleStop& stop) {
      EXPECT_EQ(stop.status, exit_status::keys_ran_out);
    }
  }
}

// Keys from a source are taken one at a time, one key ahead of the program at most: an endless
// source runs in the memory of one key.
TEST(OffscreenKeys, ASourceIsReadOneKeyAhead) {
  struct Endless : KeySource {
    int given = 0;  // key n comes n seconds after the start
    std::optional<ScriptedKey> next() override {
      const int n = given++;
      return ScriptedKey{Key{static_cast<char>('a' + n % 26)}, n};
    }
  } source;
  OffscreenBackend backend(source);
  EXPECT_EQ(source.given, 0);
  EXPECT_EQ(backend.next_key(0.0f), Key{'a'});
  EXPECT_EQ(source.given, 1);
  EXPECT_EQ(backend.next_key(0.0f), std::nullopt);  // b is read ahead, and still a second away
  EXPECT_EQ(source.given, 2);
  EXPECT_EQ(backend.keys_left(), 1u);
  EXPECT_EQ(backend.next_key(std::nullopt), Key{'b'});
  EXPECT_EQ(source.given, 2);
  EXPECT_EQ(backend.next_key(std::nullopt), Key{'c'});
  EXPECT_EQ(source.given, 3);
}

TEST(OffscreenTones, AreRecordedWithTheClock) {
  OffscreenBackend backend({}, 100.0);
  backend.keep_tones();
  backend.tone(1000, 2);
  ASSERT_EQ(backend.tones().size(), 1u);
  EXPECT_EQ(backend.tones()[0].frequency, 1000.0f);
  EXPECT_EQ(backend.tones()[0].ticks, 2.0f);
  EXPECT_EQ(backend.tones()[0].clock, backend.clock());
}

// The console shows its text cursor to the backend while a line is typed, and only then.
TEST(OffscreenConsole, TheCursorShowsWhileALineIsTyped) {
  struct Watching : Backend {
    OffscreenBackend keys{parse_key_script("12\\n")};
    std::vector<Cursor> at_each_key;
    Cursor shown;
    void show(const Screen&, Cursor cursor) override { shown = cursor; }
    std::optional<Key> next_key(std::optional<float> timeout) override {
      at_each_key.push_back(shown);
      return keys.next_key(timeout);
    }
    float clock() override { return 0; }
    double elapsed() override { return 0; }
    void pause(float) override {}
    void tone(float, float) override {}
    void report(std::string_view) override {}
    void end() override {}
  } backend;
  Console console(ScreenMode{640, 200, 2, &font_8x8}, backend);
  console.locate(10, 1);
  console.read_number("Dot density");
  const std::vector<Cursor> expected{{true, 10, 14}, {true, 10, 15}, {true, 10, 16}};
  EXPECT_EQ(backend.at_each_key, expected);
  EXPECT_FALSE(backend.shown.visible);
}

}  // namespace
}  // namespace mesh
