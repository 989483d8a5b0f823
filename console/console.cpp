#include "console/console.h"

#include <algorithm>

#include "console/number.h"

namespace mesh {
namespace {

// Row and column of the cell `offset` cells after (row, column), reading the grid line by line.
std::pair<int, int> cell_after(int row, int column, std::size_t offset) {
  const std::size_t linear = static_cast<std::size_t>((row - 1) * Screen::text_columns + (column - 1)) + offset;
  return {static_cast<int>(linear / Screen::text_columns) + 1, static_cast<int>(linear % Screen::text_columns) + 1};
}

}  // namespace

Console::Console(const ScreenMode& mode, Backend& backend) : Console(Screen(mode), backend) {}

Console::Console(Screen screen, Backend& backend) : backend_(backend), screen_(std::move(screen)) {}

Cursor Console::cursor() const {
  if (!reading_line_) return {};
  return {true, screen_.cursor_row(), screen_.cursor_column()};
}

void Console::show() { backend_.show(screen_, cursor()); }

void Console::drawn(std::uint64_t /*writes*/) { show(); }

void Console::clear() {
  screen_.clear();
  show();
}

void Console::locate(int row, int column) { screen_.locate(row, column); }

void Console::print(std::string_view text) {
  screen_.print(text);
  show();
}

void Console::print_line(std::string_view text) {
  screen_.print(text);
  screen_.new_line();
  show();
}

void Console::tab(int column) {
  if (screen_.cursor_column() > column) screen_.new_line();
  while (screen_.cursor_column() < column) screen_.put(' ');
  show();
}

Key Console::wait_key() { return *backend_.next_key(std::nullopt); }

float Console::read_number(std::string_view prompt) {
  last_prompt_ = prompt;
  screen_.print(prompt);
  screen_.print("? ");
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  const std::string answer = edit_line(row, column);
  // The cursor goes to column 1 of the row below the answer.
  screen_.locate(cell_after(row, column, std::max<std::size_t>(answer.size(), 1) - 1).first, 1);
  screen_.new_line();
  show();

  const ParsedNumber number = parse_number(answer);
  if (number.overflow) error_stop("Overflow");
  return number.value;
}

std::string Console::edit_line(int row, int column) {
  // The answer may run on over the following rows, but never past the bottom of the grid.
  const std::size_t cells_left = static_cast<std::size_t>(Screen::text_rows * Screen::text_columns -
                                                          ((row - 1) * Screen::text_columns + (column - 1)));
  const std::size_t capacity = std::min(longest_answer, cells_left);
  // While the line is read the text cursor shows, until Enter or a stop ends the reading.
  const RaisedFlag reading(reading_line_);
  show();

  std::string answer;
  for (;;) {
    const Key key = wait_key();
    if (key == keys::enter) return answer;
    if (key == keys::backspace || key == keys::left) {
      if (answer.empty()) continue;
      answer.pop_back();
      const auto [r, c] = cell_after(row, column, answer.size());
      screen_.blank_cell(r, c);
      screen_.locate(r, c);
    } else if (key == keys::escape) {
      for (std::size_t i = 0; i < answer.size(); ++i) {
        const auto [r, c] = cell_after(row, column, i);
        screen_.blank_cell(r, c);
      }
      answer.clear();
      screen_.locate(row, column);
    } else if (key.printable() && answer.size() < capacity) {
      answer.push_back(key.character);
      screen_.put(key.character);
      const auto [r, c] = cell_after(row, column, answer.size());
      if (r <= Screen::text_rows) screen_.locate(r, c);
    } else {
      continue;  // any other key does nothing
    }
    show();
  }
}

void Console::error_stop(std::string_view report) {
  screen_.print(report);
  show();
  backend_.report(report);
  throw ConsoleStop{exit_status::error_stop, std::string(report)};
}

}  // namespace mesh
