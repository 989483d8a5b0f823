#pragma once
// The rule by which a typed answer becomes a number.
#include <string_view>

namespace mesh {

struct ParsedNumber {
  float value = 0.0f;
  bool overflow = false;  // the number is beyond the single-precision range
};

// Only the text before the first comma counts; an answer that opens with a double quote is the
// text up to the closing quote, commas included. The value is the number at the start of that
// field after leading blanks: an optional sign, digits with an optional decimal point, and an
// optional exponent (E or e, an optional sign, digits). An empty field, or one that does not
// start with a number, gives 0. Decimal text is rounded once, to the nearest float.
ParsedNumber parse_number(std::string_view answer);

}  // namespace mesh
