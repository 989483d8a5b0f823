// Fuzz target: the rule by which a typed answer becomes a number. The value must equal what the C
// library's strtof reads from the same number text, found here by a reading of its own; and the
// value, written out again, must read back as itself.
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/number.h"
#include "tests/fuzz/check.h"

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The text that counts: before the first comma, or inside the double quotes that open the answer.
std::string_view counted_text(std::string_view answer) {
  const std::size_t first = answer.find_first_not_of(' ');
  if (first != std::string_view::npos && answer[first] == '"') {
    const std::string_view quoted = answer.substr(first + 1);
    return quoted.substr(0, quoted.find('"'));
  }
  return answer.substr(0, answer.find(','));
}

struct Expected {
  float value;
  bool overflow;
};

// The number at the start of the counted text after its blanks, read by strtof. strtof also reads
// forms that an answer does not have (hexadecimal, "inf", "nan", other white space): the checks
// before it keep those out.
Expected independent_reading(std::string_view answer) {
  std::string_view text = counted_text(answer);
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const bool starts_number =
      at < text.size() && (digit(text[at]) || (text[at] == '.' && at + 1 < text.size() && digit(text[at + 1])));
  if (!starts_number) return {0.0f, false};
  std::string copy(text.substr(0, text.find('\0')));  // strtof stops at a NUL as the rule does
  if (at + 1 < copy.size() && copy[at] == '0' && (copy[at + 1] == 'x' || copy[at + 1] == 'X')) copy.resize(at + 1);
  errno = 0;
  const float value = std::strtof(copy.c_str(), nullptr);
  return {value, std::isinf(value)};
}

std::string show(float v) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 9).ptr;
  return std::string(buffer, end);
}

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const mesh::ParsedNumber parsed = mesh::parse_number(answer);
  const Expected expected = independent_reading(answer);
  const std::string context = "answer \"" + std::string(answer) + "\": parse_number gives " + show(parsed.value) +
                              (parsed.overflow ? " (overflow)" : "") + ", strtof gives " + show(expected.value);
  FUZZ_CHECK(parsed.overflow == expected.overflow, context);
  if (parsed.overflow) return 0;
  FUZZ_CHECK(same_bits(parsed.value, expected.value), context);

  // Written out shortest, the value reads back as itself.
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, parsed.value).ptr;
  const mesh::ParsedNumber again = mesh::parse_number(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
  FUZZ_CHECK(!again.overflow && same_bits(again.value, parsed.value),
             context + "; written as " + std::string(buffer, end) + " it reads " + show(again.value));
  return 0;
}
