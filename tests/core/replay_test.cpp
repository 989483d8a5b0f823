// A link's keys: the key script written from the keys taken, read back, and replayed into the
// program at once, to the screen a straight run of the same keys reaches.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "console/key_script.h"
#include "console/offscreen/offscreen.h"
#include "console/replay.h"
#include "program/run.h"
#include "variants/mesh350.h"

namespace mesh {
namespace {

TEST(KeyScriptText, ReadsBackAsTheSameKeyOrOneThatActsTheSame) {
  const std::vector<std::pair<Key, std::string>> cases{
      {Key{'7'}, "7"},         {Key{'R'}, "R"},       {Key{' '}, " "},          {Key{'\\'}, "\\\\"},
      {keys::enter, "\\n"},    {keys::escape, "\\e"}, {keys::backspace, "\\b"}, {keys::left, "\\l"},
      {keys::up, "\\u"},       {keys::tab, "\\u"},    {keys::down, "\\u"},      {keys::right, "\\u"},
      {scan_code(';'), "\\u"},  // F1
  };
  for (const auto& [key, text] : cases) {
    EXPECT_EQ(key_script_text(key), text) << text;
    const auto read = parse_key_script(text);
    ASSERT_EQ(read.size(), 1u) << text;
    EXPECT_EQ(read[0].key, text == "\\u" ? keys::up : key) << text;
  }
}

TEST(LinkKeys, TakesTheKeysWithoutTheirDelaysAndRefusesBadOrOverlongScripts) {
  const std::vector<Key> keys = link_keys("8\\n\\w\\wx\\\\");
  EXPECT_EQ(keys, (std::vector<Key>{Key{'8'}, keys::enter, Key{'x'}, Key{'\\'}}));
  EXPECT_EQ(link_keys(std::string(longest_link_script, 'x')).size(), longest_link_script);
  // A character beyond ASCII is one character, and no key, as typing it is none.
  std::string accents;
  for (std::size_t i = 0; i < longest_link_script; ++i) accents += "é";
  EXPECT_TRUE(link_keys(accents).empty());
  EXPECT_EQ(link_keys("7°0🙂\\n"), (std::vector<Key>{Key{'7'}, Key{'0'}, keys::enter}));

  const std::vector<std::pair<std::string, std::string>> refused{
      {"\\n\\q", "unknown escape \\q in the key script"},
      {"\\n\\é", "unknown escape \\é in the key script"},
      {"12\\", "the key script ends in a lone backslash"},
      {std::string(longest_link_script + 1, 'x'), "the key script has 2001 characters, more than 2000"},
      {accents + "x", "the key script has 2001 characters, more than 2000"},
  };
  for (const auto& [script, problem] : refused) {
    try {
      link_keys(script);
      ADD_FAILURE() << script << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), problem);
    }
  }
}

TEST(ReplayBackend, SkippedPausesRunTheClockAheadUntilTheLastReplayedKey) {
  OffscreenBackend typed(parse_key_script("t"), 43200.0);
  ReplayBackend replay(typed, {Key{'a'}});
  EXPECT_TRUE(replay.replaying());
  replay.pause(1.5f);  // 27.3 ticks: the 28th
  EXPECT_EQ(typed.elapsed_ticks(), 0);
  EXPECT_EQ(replay.clock(), clock_reading(43200 * 182 / 10 + 28));
  replay.tone(1000, 2);
  EXPECT_EQ(typed.tone_count(), 0u);

  EXPECT_EQ(replay.next_key(0.0f), Key{'a'});
  EXPECT_FALSE(replay.replaying());
  EXPECT_EQ(replay.clock(), typed.clock());  // the real clock again
  replay.tone(1000, 2);
  EXPECT_EQ(typed.tone_count(), 1u);
  EXPECT_EQ(replay.next_key(0.0f), Key{'t'});
}

// The clock run ahead by skipped pauses starts again from 0 at midnight, as the real one does:
// a wait for the clock to reach a reading then ends as it would (it reads less than at its start).
TEST(ReplayBackend, TheClockRunAheadPassesMidnight) {
  OffscreenBackend typed(parse_key_script("t"), 86399.0);  // tick 1572461, 19 before midnight
  ReplayBackend replay(typed, {Key{'a'}});
  const float before = replay.clock();
  EXPECT_EQ(before, clock_reading(1572461));
  replay.pause(0.5f);  // 9.1 ticks: 10
  EXPECT_EQ(replay.clock(), clock_reading(1572471));
  replay.pause(1.5f);  // 28 more: 19 up to midnight and 19 after it
  EXPECT_EQ(replay.clock(), clock_reading(19));
  EXPECT_LT(replay.clock(), before);
  replay.pause(86400.0f);  // a whole day comes round to the same reading
  EXPECT_EQ(replay.clock(), clock_reading(19));
  EXPECT_EQ(typed.elapsed_ticks(), 0);  // the clock behind never moved

  EXPECT_EQ(replay.next_key(0.0f), Key{'a'});
  EXPECT_EQ(replay.clock(), before);  // the real clock again, where it stood
}

// The screens at each choice prompt, the tones sounded by then, and the time the typed keys'
// backend had waited.
struct Choices : RunObserver {
  Choices(const Console& on, const OffscreenBackend& keys) : console(on), backend(keys) {}
  void choice_shown(int) override {
    screens.push_back(console.screen().pixels());
    tones.push_back(backend.tone_count());
    waited_ticks.push_back(backend.elapsed_ticks());
  }
  const Console& console;
  const OffscreenBackend& backend;
  std::vector<std::vector<std::uint8_t>> screens;
  std::vector<std::size_t> tones;
  std::vector<std::int64_t> waited_ticks;
};

TEST(ReplayBackend, BringsTheProgramToTheScreenOfAStraightRunSilentlyAndAtOnce) {
  const Variant& variant = variants::mesh350;
  const std::string replayed = "\\n\\n\\nxR8\\n64\\n45\\nx", typed = "N\t3\\b\\n\\n\\nxE";

  Offscreen straight(variant.mode, parse_key_script(replayed + typed));
  Choices expected(straight.console, straight.backend);
  run_program(variant, straight.console, &expected);

  OffscreenBackend keyboard(parse_key_script(typed));
  std::string taken;
  ReplayBackend replay(keyboard, link_keys(replayed), [&](std::string_view key) { taken += key; });
  Console console(variant.mode, replay);
  Choices got(console, keyboard);
  run_program(variant, console, &got);

  ASSERT_EQ(got.screens.size(), 3u);
  EXPECT_EQ(got.screens, expected.screens);
  // The two pictures replayed neither beeped nor waited; the third, typed, did both.
  EXPECT_EQ(got.tones, (std::vector<std::size_t>{0, 0, 1}));
  EXPECT_EQ(got.waited_ticks[0], 0);
  EXPECT_EQ(got.waited_ticks[1], 0);
  EXPECT_GT(got.waited_ticks[2], 0);
  // Tab, which has no name in the notation, is written as Up, which does the same at a question.
  EXPECT_EQ(taken, replayed + "N\\u3\\b\\n\\n\\nxE");
  EXPECT_TRUE(keyboard.ended());
}

TEST(ReplayBackend, AnErrorReportEndsTheReplay) {
  const Variant& variant = variants::mesh350;
  OffscreenBackend keyboard(parse_key_script(""));
  std::string taken;
  ReplayBackend replay(keyboard, link_keys("1e39\\n\\n\\nxE"), [&](std::string_view key) { taken += key; });
  Console console(variant.mode, replay);
  try {
    run_program(variant, console);
    ADD_FAILURE() << "no error report";
  } catch (const ConsoleStop& stop) {
    EXPECT_EQ(stop.status, 1);
    EXPECT_EQ(stop.report, "Overflow");
  }
  EXPECT_FALSE(replay.replaying());
  EXPECT_EQ(taken, "1e39\\n");
}

}  // namespace
}  // namespace mesh
