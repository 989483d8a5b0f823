// The demonstration sequence: the signal after a picture, the choice, the texts and their places.
#include <gtest/gtest.h>

#include <string>

#include "console/offscreen/offscreen.h"
#include "tests/core/support.h"
#include "variants/all.h"

namespace mesh {
namespace {

using testing_support::run_session;

// Scripted keys drive the demonstrations here, and the tones, choices and texts they leave behind
// are checked. The smaller tests call end_of_picture_signal or choose on an Offscreen console; the
// others run the program itself, through run_session or run_program. A demonstration takes its
// keys in a fixed order: an answer to each question, a key that ends the signal, then a choice.
// defaults_1_to_12 does this with bare Enters, x and N, and stops before the choice of the
// twelfth, which the caller appends.
const std::string defaults_1_to_12 =
    "\\n\\n\\nxN\\n\\n\\nxN\\n\\n\\nxN\\n\\n\\nxN\\n\\n\\nxN\\n\\n\\nxN\\n\\n\\nxN"  // 1 to 7
    "\\n\\nxN\\n\\nxN\\n\\nxN\\n\\nxN"                                               // 8 to 11
    "\\n\\n\\nx";                                                                    // 12

// A period lasts 1.5 s, and 1.5 × 18.2 = 27.3 ticks, so it ends on the 28th. A key already waiting
// neither suppresses the first tone nor cuts the period short.
TEST(Signal, OneToneWhenAKeyIsTypedAhead) {
  Offscreen offscreen(variants::mesh200.mode, parse_key_script("x"));
  offscreen.backend.keep_tones();
  Console& console = offscreen.console;
  end_of_picture_signal(console);
  ASSERT_EQ(offscreen.backend.tones().size(), 1u);
  EXPECT_EQ(offscreen.backend.tones()[0].frequency, 1000.0f);
  EXPECT_EQ(offscreen.backend.tones()[0].ticks, 2.0f);
  EXPECT_EQ(offscreen.backend.elapsed_ticks(), 28);  // the key is found after the first 1.5 s
  EXPECT_EQ(offscreen.backend.keys_left(), 0u);      // and taken
}

// Each \w holds the next key back by a second, so x arrives at 4 × 18.2 = 72.8, on the 73rd tick.
// It is noticed only when the period under way ends, at 3 × 28 = 84, and no fourth tone sounds.
TEST(Signal, RepeatsEveryPeriodUntilAKeyArrives) {
  Offscreen offscreen(variants::mesh200.mode, parse_key_script("\\w\\w\\w\\wx"));
  offscreen.backend.keep_tones();
  Console& console = offscreen.console;
  end_of_picture_signal(console);
  ASSERT_EQ(offscreen.backend.tones().size(), 3u);  // at 0, 28 and 56 ticks; the key comes at 73
  EXPECT_EQ(offscreen.backend.tones()[1].clock - offscreen.backend.tones()[0].clock,
            offscreen.backend.tones()[2].clock - offscreen.backend.tones()[1].clock);
  EXPECT_EQ(offscreen.backend.elapsed_ticks(), 84);
}

// A signal that begins shortly before midnight: the wait in which the clock passes midnight ends
// there (the clock then reads less than when the wait began), the tones after it keep their
// period, and the key typed later still reaches the choice.
struct MidnightCase {
  const char* name;
  double seconds_before_midnight;  // when the picture is complete and the first tone sounds
};

void PrintTo(const MidnightCase& c, std::ostream* os) { *os << c.seconds_before_midnight << " s before midnight"; }

class Midnight : public testing::TestWithParam<MidnightCase> {};

TEST_P(Midnight, TheSignalEndsAndKeepsItsPeriod) {
  const double start = 86400.0 - GetParam().seconds_before_midnight;
  // The key arrives 4 s after the start, some tones after midnight.
  const auto session = run_session(variants::mesh200, "\\n\\n\\n\\w\\w\\w\\wxE", start);
  ASSERT_EQ(session.status, 0) << session.report;
  ASSERT_EQ(session.choices.size(), 1u);
  const auto& tones = session.tones;
  ASSERT_GE(tones.size(), 2u);
  // The first tone after midnight is the first whose clock reads less than tone 0's. Starting 2 s
  // (36.4 ticks) before midnight, the tone at tick 28 still belongs to the old day, so the index
  // is 2.
  std::size_t after_midnight = 0;
  while (after_midnight < tones.size() && tones[after_midnight].clock >= tones[0].clock) ++after_midnight;
  ASSERT_LT(after_midnight, tones.size()) << "no tone after midnight";
  // One tick is 1 / 18.2 = 0.055 s, so the limit admits a reading of 0 or of one tick, and nothing
  // later.
  EXPECT_LT(tones[after_midnight].clock, 0.06f) << "the wait did not end at midnight";
  for (std::size_t i = 1; i < tones.size(); ++i) {
    // This interval spans the clock's fall to 0: the difference is a large negative number, and
    // the wait itself was cut short.
    if (i == after_midnight) continue;
    EXPECT_NEAR(tones[i].clock - tones[i - 1].clock, 28 / 18.2, 1e-3) << "tone " << i;
  }
}

// A period takes 28 ticks, about 1.54 s, so the first four cases reach midnight by the end of the
// first period and the last one during the second.
INSTANTIATE_TEST_SUITE_P(BeforeMidnight, Midnight,
                         testing::Values(MidnightCase{"OneTick", 1 / 18.2}, MidnightCase{"HalfASecond", 0.5},
                                         MidnightCase{"OneSecond", 1.0}, MidnightCase{"PeriodEndsAtMidnight", 1.5},
                                         MidnightCase{"InTheSecondPeriod", 2.0}),
                         [](const auto& c) { return std::string(c.param.name); });

// Seven keys must be passed over before n is accepted. scan_code('R') carries the same letter as a
// typed R, so a comparison of the letter alone would take it for a choice.
TEST(Choice, AcceptsOnlyItsLettersAsOneCharacterKeys) {
  std::vector<ScriptedKey> keys{{Key{'x'}},       {keys::up},       {keys::left}, {scan_code('R')},
                                {scan_code('N')}, {scan_code('E')}, {Key{'\\'}},  {Key{'n'}}};
  Offscreen offscreen(variants::mesh200.mode, keys);
  Console& console = offscreen.console;
  EXPECT_EQ(choose(console, 1), Choice::next);
  EXPECT_EQ(offscreen.backend.keys_left(), 0u);
}

TEST(Choice, EachLetterInBothCases) {
  // The first pair is written in full because it fixes the element type for the braces after it.
  for (const auto& [key, choice] : {std::pair{"R", Choice::repeat},
                                    {"r", Choice::repeat},
                                    {"N", Choice::next},
                                    {"n", Choice::next},
                                    {"E", Choice::exit},
                                    {"e", Choice::exit}}) {
    Offscreen offscreen(variants::mesh200.mode, parse_key_script(key));
    Console& console = offscreen.console;
    // Demonstration 11 is the last that offers Next, so all three choices can be tried on it.
    EXPECT_EQ(choose(console, 11), choice) << key;
  }
}

// N and n are taken from the keyboard and dropped like other keys without a meaning here; only r
// ends the wait.
TEST(Choice, DemonstrationTwelveOffersNoNext) {
  Offscreen offscreen(variants::mesh200.mode, parse_key_script("Nnr"));
  Console& console = offscreen.console;
  EXPECT_EQ(choose(console, 12), Choice::repeat);
  EXPECT_EQ(offscreen.backend.keys_left(), 0u);
}

// The first R comes at 3 × 18.2 = 54.6 ticks, after the tone at 28 and before the period ends at
// 56, hence two tones. The count starts afresh for each picture: the repeated one reports 1, not
// 3.
TEST(Program, AKeyDuringTheSignalIsNotAChoice) {
  // R arrives during the second period: it ends the signal, and only the second R repeats.
  const auto session = run_session(variants::mesh200, "\\n\\n\\n\\w\\w\\wR\\w\\wR\\n\\n\\nxE");
  EXPECT_EQ(session.status, 0) << session.report;
  ASSERT_EQ(session.choices.size(), 2u);
  EXPECT_EQ(session.choices[0].tones, 2u);
  EXPECT_EQ(session.choices[1].demo, 1);
  EXPECT_EQ(session.choices[1].tones, 1u);
}

// In the second round bare Enters give 5, 32 and 70, not the 7, 40 and 30 typed before: answers
// are not carried over into a repeat.
TEST(Program, ARepeatAsksAgainAndAnEmptyAnswerIsTheDefault) {
  const auto session = run_session(variants::mesh200, "7\\n40\\n30\\nxR\\n\\n\\nxE");
  ASSERT_EQ(session.choices.size(), 2u);
  EXPECT_EQ(session.choices[0].parameters.line_density, 7);
  EXPECT_EQ(session.choices[0].parameters.dot_density, 40);
  EXPECT_EQ(session.choices[0].parameters.angle_degrees, 30);
  EXPECT_EQ(session.choices[1].parameters.line_density, 5);
  EXPECT_EQ(session.choices[1].parameters.dot_density, 32);
  EXPECT_EQ(session.choices[1].parameters.angle_degrees, 70);
}

// At the twelfth prompt the appended N and n do nothing and E ends the run. Each x is typed ahead,
// so each picture sounds a single tone.
TEST(Program, RunsTheTwelveInOrderAndEndsAfterTheLast) {
  const auto session = run_session(variants::mesh200, defaults_1_to_12 + "NnE");
  EXPECT_EQ(session.status, 0) << session.report;
  EXPECT_TRUE(session.ended);
  ASSERT_EQ(session.choices.size(), 12u);
  for (int demo = 1; demo <= 12; ++demo) {
    EXPECT_EQ(session.choices[static_cast<std::size_t>(demo - 1)].demo, demo);
    EXPECT_EQ(session.choices[static_cast<std::size_t>(demo - 1)].tones, 1u);
  }
}

// Pixels and text are read back separately, so both are checked. Row 25 is where the choice prompt
// stood.
TEST(Program, ExitClearsTheScreenAndEnds) {
  Offscreen offscreen(variants::mesh200.mode, parse_key_script("\\n\\n\\nxe"));
  Console& console = offscreen.console;
  run_program(variants::mesh200, console);
  EXPECT_TRUE(offscreen.backend.ended());
  for (std::uint8_t v : console.screen().pixels()) ASSERT_EQ(v, 0);
  EXPECT_EQ(console.screen().text_row(25), std::string(80, ' '));
}

// In the first script 1e39, given as the dot density, exceeds the largest float (about 3.4e38),
// and the run stops before any choice. The second answers the three questions but has no key for
// the signal: one tone sounds, then the script is empty.
TEST(Program, ConsoleStopsLeaveTheProgram) {
  const auto overflow = run_session(variants::mesh200, "\\n1e39\\n");
  EXPECT_EQ(overflow.status, 1);
  EXPECT_EQ(overflow.report, "Overflow");
  EXPECT_TRUE(overflow.choices.empty());
  const auto ran_out = run_session(variants::mesh200, "\\n\\n\\n");
  EXPECT_EQ(ran_out.status, exit_status::keys_ran_out);
  EXPECT_EQ(ran_out.tones.size(), 1u);
}

// Row r of a saved text grid (rows from 1).
std::string row_of(const std::string& grid, int r) { return grid.substr(static_cast<std::size_t>(r - 1) * 81, 80); }

// The questions and the choice of each demonstration, as the programs have always shown them:
// whether it asks for a line density, and its choice prompt (demonstration 6 with two blanks
// before "or", demonstration 12 without Next).
struct DemonstrationTexts {
  // False for demonstrations 8 to 11, which is why defaults_1_to_12 gives them two Enters instead
  // of three.
  bool asks_line_density;
  std::string_view choice;
};
const DemonstrationTexts texts[12] = {
    {true, "Press <R>epeat, <N>ext or <E>xit"},  {true, "Press <R>epeat, <N>ext or <E>xit"},
    {true, "Press <R>epeat, <N>ext or <E>xit"},  {true, "Press <R>epeat, <N>ext or <E>xit"},
    {true, "Press <R>epeat, <N>ext or <E>xit"},  {true, "Press <R>epeat, <N>ext  or <E>xit"},
    {true, "Press <R>epeat, <N>ext or <E>xit"},  {false, "Press <R>epeat, <N>ext or <E>xit"},
    {false, "Press <R>epeat, <N>ext or <E>xit"}, {false, "Press <R>epeat, <N>ext or <E>xit"},
    {false, "Press <R>epeat, <N>ext or <E>xit"}, {true, "Press <R>epeat or <E>xit"},
};

class Texts : public testing::TestWithParam<const Variant*> {};

// Whole rows are compared, so stray text fails as surely as a missing prompt. The questions are
// answered with bare Enters, so no typed digits appear in the expected rows.
TEST_P(Texts, EveryPromptAtItsRowAndColumn) {
  const auto session = run_session(*GetParam(), defaults_1_to_12 + "E");
  ASSERT_EQ(session.entries.size(), 12u);
  for (int demo = 1; demo <= 12; ++demo) {
    SCOPED_TRACE("demonstration " + std::to_string(demo));
    const std::string& entry = session.entries[static_cast<std::size_t>(demo - 1)].text;
    const DemonstrationTexts& want = texts[demo - 1];
    // Rows count from 1; element 0 is unused.
    std::string expected[26];
    for (auto& row : expected) row = std::string(80, ' ');
    const auto put = [&](int r, int c, std::string_view text) {
      // As many characters are overwritten as the text has, which keeps the row 80 long. Column 30
      // is index 29.
      expected[r].replace(static_cast<std::size_t>(c - 1), text.size(), text);
    };
    if (want.asks_line_density) put(10, 30, "Line density (MAX=8)? ");
    put(12, 33, "Dot density? ");
    // These must match letter for letter, spelling and leading blanks included, so change them
    // only together with the program's own texts.
    put(14, 30, "Seclect Viewing Angle");
    put(15, 30, "   0 degrees is from overheard");
    put(16, 30, "  90 degrees is from the side");
    put(18, 30, "Angle in degrees? ");
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row_of(entry, r), expected[r]) << "row " << r;

    const std::string& choice = session.choices[static_cast<std::size_t>(demo - 1)].text;
    // The picture is made of pixels and leaves no text, so a character in these rows would be a
    // leftover, such as a question that was not cleared.
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(row_of(choice, r), std::string(80, ' ')) << "row " << r;
    std::string bottom(80, ' ');
    bottom.replace(0, want.choice.size(), want.choice);
    EXPECT_EQ(row_of(choice, 25), bottom);
  }
}

// The variant's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Variants, Texts, testing::ValuesIn(variants::all),
                         [](const auto& variant) { return std::string(variant.param->name); });

}  // namespace
}  // namespace mesh
