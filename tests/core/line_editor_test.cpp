// Reading a number: prompt, echo, line editing, and where the cursor ends up.
#include <gtest/gtest.h>

#include <string>

#include "console/offscreen/offscreen.h"

namespace mesh {
namespace {

// A cell is 8 by 8 pixels, so this screen holds 80 columns and 25 rows; the row and column figures
// in the tests below depend on that.
const ScreenMode small_text{640, 200, 2, &font_8x8};

// Drops trailing blanks only. For an empty or all-blank string find_last_not_of returns npos,
// which wraps to 0 when 1 is added, so the whole string is erased.
std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

struct EditCase {
  const char* name;
  const char* typed;  // key script
  float value;
  const char* echo;  // what row 10 shows from the answer's first column (column 14)
};

// GoogleTest finds this through argument-dependent lookup and shows the key script in a failure
// instead of the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.typed; }

class LineEditor : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditor, EchoesTheLineAndReadsItsNumber) {
  Offscreen offscreen(small_text, parse_key_script(GetParam().typed));
  Console& console = offscreen.console;
  console.locate(10, 1);
  const float value = console.read_number("Dot density");
  EXPECT_EQ(value, GetParam().value);
  // Both sides are trimmed because the expected text for an empty answer ends in the prompt's own
  // blank, which cannot be told from the blank cells after it.
  EXPECT_EQ(trimmed(console.screen().text_row(10)), trimmed(std::string("Dot density? ") + GetParam().echo));
  EXPECT_EQ(console.screen().cursor_row(), 11);
  EXPECT_EQ(console.screen().cursor_column(), 1);
  // Enter is the last key of each script, so none left means the read took every key, the ignored
  // ones included.
  EXPECT_EQ(offscreen.backend.keys_left(), 0u);
}

// A doubled backslash reaches parse_key_script as an escape, whereas the tab in
// OtherControlKeysAreIgnored is a real control character in the script. In
// BackspaceDeletesTheLastCharacter the 4 is removed from 34 and the 5 then makes 35. The lambda
// turns each name into part of a test name, so names must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Typing, LineEditor,
                         testing::Values(EditCase{"Empty", "\\n", 0, ""}, EditCase{"Digits", "32\\n", 32, "32"},
                                         EditCase{"BackspaceDeletesTheLastCharacter", "34\\b5\\n", 35, "35"},
                                         EditCase{"LeftArrowDeletesTheLastCharacter", "34\\l\\l7\\n", 7, "7"},
                                         EditCase{"BackspaceOnAnEmptyLineDoesNothing", "\\b\\b9\\n", 9, "9"},
                                         EditCase{"EscErasesTheLine", "123\\e45\\n", 45, "45"},
                                         EditCase{"KeysWithoutACharacterAreIgnored", "1\\u2\\n", 12, "12"},
                                         EditCase{"OtherControlKeysAreIgnored", "1\t2\\n", 12, "12"},
                                         EditCase{"TextAfterTheNumber", "12abc\\n", 12, "12abc"},
                                         EditCase{"OnlyTheFirstFieldCounts", "3,4\\n", 3, "3,4"},
                                         EditCase{"QuotedFieldHoldsCommas", "\"5,6\"\\n", 5, "\"5,6\""}),
                         [](const auto& edit) { return std::string(edit.param.name); });

TEST(LineEditor, PromptAndAnswerColumns) {
  Offscreen offscreen(small_text, parse_key_script("7\\n"));
  Console& console = offscreen.console;
  console.locate(10, 30);
  console.read_number("Line density (MAX=8)");
  // Columns count from 1 but string indices from 0, so column c is found at index c - 1.
  const std::string row = console.screen().text_row(10);
  EXPECT_EQ(row.substr(29, 20), "Line density (MAX=8)");  // columns 30 to 49
  EXPECT_EQ(row.substr(49, 2), "? ");                     // columns 50 and 51
  EXPECT_EQ(row[51], '7');                                // the answer from column 52
}

// A long answer runs on over the next rows; Backspace comes back over the row boundary, and the
// line stops growing at 255 characters.
TEST(LineEditor, LongLinesWrapAndStopAt255Characters) {
  // This types 300 characters, 45 more than the line keeps. The surplus leaves no trace, so the
  // single Backspace removes the 255th character and not the 300th.
  const std::string typed = "0." + std::string(298, '1');
  Offscreen offscreen(small_text, parse_key_script(typed + "\\b\\n"));
  Console& console = offscreen.console;
  console.locate(18, 30);
  const float value = console.read_number("Angle in degrees");  // the answer starts in column 48
  EXPECT_EQ(value, 0.11111111f);
  const Screen& s = console.screen();
  const std::string echoed = s.text_row(18).substr(47) + s.text_row(19) + s.text_row(20) + s.text_row(21);
  // 255 characters kept, then one deleted: 254 = 33 + 80 + 80 + 61.
  EXPECT_EQ(trimmed(echoed), typed.substr(0, 254));
  EXPECT_EQ(s.cursor_row(), 22);
}

TEST(LineEditor, AnswerNearTheBottomStaysOnTheGrid) {
  std::string typed(100, '2');
  Offscreen offscreen(small_text, parse_key_script(typed + "\\n"));
  Console& console = offscreen.console;
  console.locate(25, 60);
  console.read_number("x");  // "x? " fills columns 60 to 62: 18 cells are left
  EXPECT_EQ(console.screen().text_row(25).substr(62), std::string(18, '2'));
  // There is no row 26 for Enter to move to, so the cursor returns to column 1 of the same row,
  // and the row check above shows that its text has not scrolled away.
  EXPECT_EQ(console.screen().cursor_row(), 25);
  EXPECT_EQ(console.screen().cursor_column(), 1);
}

TEST(LineEditor, AnswerBeyondSinglePrecisionStopsWithOverflow) {
  Offscreen offscreen(small_text, parse_key_script("1e39\\n"));
  Console& console = offscreen.console;
  console.locate(12, 33);
  try {
    console.read_number("Dot density");
    // Reached only if read_number returns; the overflow has to arrive as a ConsoleStop.
    FAIL() << "no stop";
  } catch (const ConsoleStop& stop) {
    EXPECT_EQ(stop.status, 1);
    EXPECT_EQ(stop.report, "Overflow");
  }
  // The report starts in column 1 of the row below the prompt, although the prompt itself began in
  // column 33.
  EXPECT_EQ(console.screen().text_row(13).substr(0, 8), "Overflow");
}

TEST(LineEditor, ErasedCharactersLeaveBlankCells) {
  Offscreen offscreen(small_text, parse_key_script("88\\e\\n"));
  Console& console = offscreen.console;
  console.locate(1, 1);
  // Even an empty prompt is followed by "? ", which puts the answer in column 3.
  console.read_number("");
  const Screen& s = console.screen();
  // "? " then the erased answer: no pixel left in the cells of columns 3 and 4.
  for (int y = 0; y < 8; ++y)
    for (int x = 16; x < 32; ++x) EXPECT_EQ(s.pixel(x, y), 0) << x << ',' << y;
}

}  // namespace
}  // namespace mesh
