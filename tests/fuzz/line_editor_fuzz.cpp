// Fuzz target: the line editor of the read-number operation, fed any key sequence at any place
// on the grid, on each of the three screens. After every key:
//   - the answer's cells show exactly the line typed so far (text and pixels), the cells it has
//     given back are blank, and the cursor stands after the last character;
//   - no other cell changes, and neither does any pixel outside the text cells (on the 640×480
//     screen the rows below the text) or in the editor's cells it has not reached yet;
//   - the cursor is on the 25 × 80 grid.
// After Enter the value is the number rule's reading of the echoed line, or the overflow stop.
// The screen starts full of noise, so that any pixel the editor touches by mistake shows.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/number.h"
#include "tests/fuzz/check.h"

namespace mesh::fuzz {
namespace {

constexpr int grid_cells = Screen::text_rows * Screen::text_columns;
constexpr std::size_t longest_answer = 255;

const ScreenMode modes[] = {
    {640, 200, 2, &font_8x8},    // 8×8 cells over the whole screen
    {640, 350, 16, &font_8x14},  // 8×14 cells over the whole screen
    {640, 480, 16, &font_8x14},  // 8×14 cells over the top 350 rows only
};

// A screen of every mode, full of text and stray pixels, made once.
const Screen& noise(int mode) {
  static const auto screens = [] {
    std::vector<Screen> s;
    for (const ScreenMode& m : modes) {
      Screen screen(m);
      std::uint32_t state = 12345;
      const auto next = [&] { return state = state * 1664525u + 1013904223u; };
      for (int row = 1; row <= Screen::text_rows; ++row) {
        for (int column = 1; column <= Screen::text_columns; ++column) {
          screen.locate(row, column);
          screen.put(static_cast<char>(' ' + (next() >> 24) % 95));
        }
      }
      for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
          if ((next() >> 28) == 0)
            screen.set_pixel(static_cast<float>(x), static_cast<float>(y),
                             static_cast<std::uint8_t>((next() >> 24) % m.colours));
      s.push_back(screen);
    }
    return s;
  }();
  return screens[static_cast<std::size_t>(mode)];
}

struct Cell {
  int row, column;
};
Cell cell(int linear) { return {linear / Screen::text_columns + 1, linear % Screen::text_columns + 1}; }

// A backend whose keys come from the fuzz input; it checks the editor's state each time the
// editor asks for the next key, that is after each key has been handled, on the screen as the
// console last showed it.
class EditorBackend final : public Backend {
 public:
  explicit EditorBackend(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {}

  void show(const Screen& screen, Cursor cursor) override {
    screen_ = &screen;
    cursor_ = cursor;
  }
  float clock() override { return 0.0f; }
  double elapsed() override { return 0.0; }
  void pause(float) override {}
  void tone(float, float) override {}
  void report(std::string_view) override {}
  void end() override {}

  std::optional<Key> next_key(std::optional<float> timeout) override {
    FUZZ_CHECK(!timeout, "the line editor waits for its keys without a timeout");
    FUZZ_CHECK(screen_ != nullptr && cursor_.visible, "the editor asks for a key but shows no text cursor");
    FUZZ_CHECK(cursor_.row == screen().cursor_row() && cursor_.column == screen().cursor_column(),
               "the text cursor shown is not the screen's cursor");
    if (delivered_ == 0) {
      start_ = (screen().cursor_row() - 1) * Screen::text_columns + (screen().cursor_column() - 1);
      capacity_ = std::min<std::size_t>(longest_answer, static_cast<std::size_t>(grid_cells - start_));
      before_ = screen();
    } else {
      follow(keys_[delivered_ - 1].key);
    }
    check_line((delivered_ & (delivered_ - 1)) == 0);  // the whole line and screen now and then
    if (delivered_ == keys_.size()) throw ConsoleStop{3, "the keys ran out"};
    return keys_[delivered_++].key;
  }

  const Screen& screen() const { return *screen_; }

  // What the editor is expected to hold: its own reading of the keys.
  void follow(const Key& key) {
    typed_.follow(key, capacity_);
    reached_ = std::max(reached_, typed_.text.size());
  }

  // The cells at the end of the line and the cursor (while the line is typed); when `whole`, all
  // of the answer's cells and every other cell and pixel.
  void check_line(bool whole, bool typing = true) const {
    const Screen& s = screen();
    const auto at = [&] { return "after " + std::to_string(delivered_) + " keys, line \"" + typed_.text + "\""; };
    const std::size_t from = whole ? 0 : std::max<std::size_t>(typed_.text.size(), 1) - 1;
    const std::size_t to = whole ? capacity_ : std::min(capacity_, typed_.text.size() + 1);
    for (std::size_t i = from; i < to; ++i) {
      const Cell c = cell(start_ + static_cast<int>(i));
      const auto where = [&] { return at() + ", cell " + std::to_string(c.row) + "," + std::to_string(c.column); };
      if (i < typed_.text.size()) {
        FUZZ_CHECK(s.text_at(c.row, c.column) == typed_.text[i], where() + " does not echo the line");
        FUZZ_CHECK(cell_shows(c, typed_.text[i]), where() + " is not painted with its character");
      } else if (i < reached_) {
        FUZZ_CHECK(s.text_at(c.row, c.column) == ' ' && cell_shows(c, ' '),
                   where() + " was given back but is not blank");
      } else if (whole) {
        FUZZ_CHECK(cell_unchanged(c), where() + " changed before the line reached it");
      }
    }
    const int end = start_ + static_cast<int>(typed_.text.size());
    if (typing && end < grid_cells) {
      const Cell c = cell(end);
      FUZZ_CHECK(s.cursor_row() == c.row && s.cursor_column() == c.column,
                 at() + ": the cursor is at " + std::to_string(s.cursor_row()) + "," +
                     std::to_string(s.cursor_column()) + ", not after the line");
    }
    FUZZ_CHECK(s.cursor_row() >= 1 && s.cursor_row() <= Screen::text_rows && s.cursor_column() >= 1 &&
                   s.cursor_column() <= Screen::text_columns,
               at() + ": the cursor left the grid");
    if (whole) check_outside(at());
  }

  // Every cell outside the answer's, and the pixels below the text rows, as they were.
  void check_outside(const std::string& at) const {
    const Screen& s = screen();
    const int h = s.mode().font->height;
    const auto same = [&](std::size_t from, std::size_t to) {
      return std::equal(s.pixels().begin() + static_cast<std::ptrdiff_t>(from),
                        s.pixels().begin() + static_cast<std::ptrdiff_t>(to),
                        before_->pixels().begin() + static_cast<std::ptrdiff_t>(from));
    };
    for (int row = 1; row <= Screen::text_rows; ++row) {
      // The answer's cells on this row: columns first..last (none when last < first).
      const int row_start = (row - 1) * Screen::text_columns;
      const int first = std::max(start_, row_start) - row_start + 1;
      const int last = std::min(start_ + static_cast<int>(capacity_), row_start + Screen::text_columns) - row_start;
      const bool owns = last >= first;
      const std::string text = s.text_row(row), old = before_->text_row(row);
      for (int column = 1; column <= Screen::text_columns; ++column) {
        if (owns && column >= first && column <= last) continue;
        FUZZ_CHECK(text[static_cast<std::size_t>(column - 1)] == old[static_cast<std::size_t>(column - 1)],
                   at + ": the text of cell " + std::to_string(row) + "," + std::to_string(column) + " changed");
      }
      for (int y = (row - 1) * h; y < row * h; ++y) {
        const std::size_t line = static_cast<std::size_t>(y * s.width());
        const std::size_t left = owns ? static_cast<std::size_t>((first - 1) * 8) : static_cast<std::size_t>(s.width());
        const std::size_t right = owns ? static_cast<std::size_t>(last * 8) : static_cast<std::size_t>(s.width());
        FUZZ_CHECK(same(line, line + left) && same(line + right, line + static_cast<std::size_t>(s.width())),
                   at + ": a pixel of text row " + std::to_string(row) + " outside the answer changed");
      }
    }
    const std::size_t text_bottom = static_cast<std::size_t>(Screen::text_rows * h * s.width());
    FUZZ_CHECK(same(text_bottom, s.pixels().size()), at + ": a pixel below the text rows changed");
  }

  bool cell_shows(Cell c, char ch) const {
    const Screen& s = screen();
    const Font& font = *s.mode().font;
    const std::uint8_t* glyph = font.glyph(ch);
    for (int y = 0; y < font.height; ++y) {
      const unsigned bits = glyph ? glyph[y] : 0u;
      for (int x = 0; x < 8; ++x) {
        const std::uint8_t want = (bits & (0x80u >> x)) ? s.foreground() : 0;
        if (s.pixel((c.column - 1) * 8 + x, (c.row - 1) * font.height + y) != want) return false;
      }
    }
    return true;
  }

  bool cell_unchanged(Cell c) const {
    const Screen& s = screen();
    const int h = s.mode().font->height;
    if (s.text_at(c.row, c.column) != before_->text_at(c.row, c.column)) return false;
    for (int y = 0; y < h; ++y) {
      const std::size_t at = static_cast<std::size_t>(((c.row - 1) * h + y) * s.width() + (c.column - 1) * 8);
      if (std::memcmp(s.pixels().data() + at, before_->pixels().data() + at, 8) != 0) return false;
    }
    return true;
  }

  const Screen* screen_ = nullptr;  // as the console last showed it
  Cursor cursor_;
  int start_ = 0;  // the answer's first cell, counted along the grid from 0
  std::size_t capacity_ = 0;
  TypedLine typed_;
  std::size_t reached_ = 0;  // the longest the line has been
  std::optional<Screen> before_;
  std::vector<ScriptedKey> keys_;
  std::size_t delivered_ = 0;
};

}  // namespace
}  // namespace mesh::fuzz

// Input: the screen (first byte), the row and column of the prompt (second and third), the
// prompt's length (fourth, 0 to 99 characters, so that it may wrap), then the keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mesh;
  using namespace mesh::fuzz;
  if (size < 4) return 0;
  const int mode = data[0] % 3;
  const int row = 1 + data[1] % Screen::text_rows;
  const int column = 1 + data[2] % Screen::text_columns;
  const std::string prompt(data[3] % 100, 'P');
  EditorBackend backend(keys_from_bytes(data + 4, size - 4));
  Console console(noise(mode), backend);
  console.locate(row, column);

  const int prompt_end = (row - 1) * Screen::text_columns + (column - 1) + static_cast<int>(prompt.size()) + 2;
  std::optional<float> value;
  std::optional<ConsoleStop> stop;
  try {
    value = console.read_number(prompt);
  } catch (const ConsoleStop& s) {
    stop = s;
  }
  FUZZ_CHECK(console.last_prompt() == prompt, "the last prompt is not the one shown");
  if (prompt_end < grid_cells) {
    FUZZ_CHECK(backend.start_ == prompt_end, "the answer does not start right after the prompt and \"? \"");
  }
  // The keys ran out before Enter: the state was checked up to there, and the program ends.
  if (stop && stop->status == exit_status::keys_ran_out) return 0;
  FUZZ_CHECK(!backend.cursor_.visible, "the editor still shows its text cursor after it has returned");

  const ParsedNumber expected = parse_number(backend.typed_.text);
  const std::string at = "line \"" + backend.typed_.text + "\"";
  if (expected.overflow) {
    FUZZ_CHECK(stop && stop->status == exit_status::error_stop && stop->report == "Overflow",
               at + ": an answer beyond range must stop with Overflow");
    return 0;
  }
  FUZZ_CHECK(value.has_value(), at + ": read_number stopped: " + (stop ? stop->report : std::string()));
  FUZZ_CHECK(std::bit_cast<std::uint32_t>(*value) == std::bit_cast<std::uint32_t>(expected.value),
             at + ": the value is not the echoed line's number");
  backend.check_line(true, false);  // Enter changed no cell
  const Cell last = cell(backend.start_ + static_cast<int>(std::max<std::size_t>(backend.typed_.text.size(), 1)) - 1);
  const Screen& s = console.screen();
  FUZZ_CHECK(s.cursor_column() == 1 && s.cursor_row() == std::min(last.row + 1, Screen::text_rows),
             at + ": after Enter the cursor is not at the start of the row below the answer");
  return 0;
}
