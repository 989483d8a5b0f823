/*
 * Checks how an answer string becomes a single-precision number, calling parse_number directly
 * with no console or keys involved. A table covers the answers that must give a value without the
 * overflow flag, including those that hold no number and read as 0. A separate test looks only at
 * the flag, on both sides of the largest float.
 */
#include "console/number.h"

#include <gtest/gtest.h>

#include <limits>

namespace mesh {
namespace {

struct NumberCase {
  const char* answer;
  float value;
};

// The quotes make leading blanks and an empty answer visible in a failure message.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.answer << "\" -> " << c.value; }

class NumberRule : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberRule, ReadsTheNumberAtTheStartOfTheFirstField) {
  const ParsedNumber n = parse_number(GetParam().answer);
  EXPECT_FALSE(n.overflow);
  EXPECT_EQ(n.value, GetParam().value) << "answer: \"" << GetParam().answer << '"';
}

// An exponent without digits is dropped, so "7e+" reads as 7. A comma ends the field unless a
// quote opened it. The last entry is the largest finite float written out in full.
INSTANTIATE_TEST_SUITE_P(
    Answers, NumberRule,
    testing::Values(NumberCase{"", 0}, NumberCase{"5", 5}, NumberCase{"   32", 32}, NumberCase{"-3", -3},
                    NumberCase{"+7", 7}, NumberCase{"0.5", 0.5f}, NumberCase{".25", 0.25f}, NumberCase{"5.", 5},
                    NumberCase{"1e2", 100}, NumberCase{"1E+2", 100}, NumberCase{"2.5e-1", 0.25f}, NumberCase{"7e", 7},
                    NumberCase{"7e+", 7}, NumberCase{"12abc", 12}, NumberCase{"abc", 0}, NumberCase{"-", 0},
                    NumberCase{".", 0}, NumberCase{"- 5", 0}, NumberCase{"5 6", 5}, NumberCase{"3,4", 3},
                    NumberCase{",4", 0}, NumberCase{"\"12,5\"", 12}, NumberCase{"  \"7", 7}, NumberCase{"\"x,5\"", 0},
                    NumberCase{"inf", 0}, NumberCase{"nan", 0}, NumberCase{"0x10", 0}, NumberCase{"1e-50", 0},
                    NumberCase{"70.000001", 70.000001f}, NumberCase{"3.14159", 3.14159f},
                    NumberCase{"340282346638528859811704183484516925440", 3.40282347e38f}));

TEST(NumberRule, NumbersBeyondSinglePrecisionOverflow) {
  // The value 3.4028236e38 lies just far enough above the largest float, about 3.40282347e38, to
  // round past it.
  for (const char* answer : {"1e39", "-1e39", "3.4028236e38", "1e400", "99999999999999999999999999999999999999999"}) {
    EXPECT_TRUE(parse_number(answer).overflow) << answer;
  }
  EXPECT_FALSE(parse_number("3.4028234e38").overflow);
  // A number too small for a float is no overflow.
  EXPECT_FALSE(parse_number("1e-400").overflow);
}

}  // namespace
}  // namespace mesh
