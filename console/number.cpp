#include "console/number.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace mesh {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view skip_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

std::string_view first_field(std::string_view answer) {
  answer = skip_blanks(answer);
  if (!answer.empty() && answer.front() == '"') {
    answer.remove_prefix(1);
    return answer.substr(0, answer.find('"'));
  }
  return answer.substr(0, answer.find(','));
}

// The longest prefix of `s` that has the form of a number; empty if there is none.
std::string_view number_prefix(std::string_view s) {
  std::size_t at = 0;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
  std::size_t digits = 0;
  while (at < s.size() && is_digit(s[at])) ++at, ++digits;
  if (at < s.size() && s[at] == '.') {
    ++at;
    while (at < s.size() && is_digit(s[at])) ++at, ++digits;
  }
  if (digits == 0) return {};
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < s.size() && (s[exponent] == '+' || s[exponent] == '-')) ++exponent;
    if (exponent < s.size() && is_digit(s[exponent])) {
      while (exponent < s.size() && is_digit(s[exponent])) ++exponent;
      at = exponent;
    }
  }
  return s.substr(0, at);
}

}  // namespace

ParsedNumber parse_number(std::string_view answer) {
  std::string_view number = number_prefix(skip_blanks(first_field(answer)));
  if (number.empty()) return {};
  const bool negative = number.front() == '-';
  if (number.front() == '+' || negative) number.remove_prefix(1);

  // strtof rounds the decimal text once, to the nearest float (to infinity beyond the range,
  // to a subnormal or zero below it). The program never leaves the "C" locale, so its decimal
  // point is '.'; the prefix has the form of a number, so strtof reads all of it.
  const std::string text(number);
  char* end = nullptr;
  const float magnitude = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return {};
  if (std::isinf(magnitude)) return {0.0f, true};
  return {negative ? -magnitude : magnitude, false};
}

}  // namespace mesh
