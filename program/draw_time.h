#pragma once
// The value of --draw-time, as the programs and meshshot take it: seconds written as a plain
// decimal number from 0 to 3600.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "program/run.h"  // longest_draw_time

namespace mesh {

// Figures with at most one decimal point among them ("5", "2.5", ".5", "5."), from 0 to
// longest_draw_time; nothing else: no blank, no sign (not even "-0"), no exponent, no hexadecimal
// number, no "inf" or "nan".
inline std::optional<float> parse_draw_time(std::string_view text) {
  bool point = false, figure = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      figure = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!figure) return std::nullopt;
  double seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !(seconds <= longest_draw_time)) return std::nullopt;
  return static_cast<float>(seconds);
}

}  // namespace mesh
