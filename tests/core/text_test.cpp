/*
 * Checks the text helpers through table-driven cases: FormatNumber against each named pattern,
 * TextValue reading a leading number, half-to-even rounding with checked and clamped narrowing,
 * and ManOkuText shortening a figure into 万 and 億. Each table row is checked with EXPECT inside a
 * loop and streams its input, so a failing row names itself and does not hide the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/text.h"

namespace {

// The rows pin the patterns by example: money and balance put the backslash after the minus sign,
// grouped only adds commas, kThreeDigits pads to three places but never cuts, and the or-empty and
// year patterns give an empty text for 0. The int64 extremes cover all nineteen grouped digits,
// INT64_MIN included.
TEST(Text, FormatNumberPatterns) {
    struct Case {
        int64_t value;
        std::string_view pattern;
        std::string text;
    } cases[] = {
        {0, kMoneyPattern, "\\0"},
        {12345, kMoneyPattern, "\\12,345"},
        {-500, kMoneyPattern, "-\\500"},
        {1234567890, kMoneyPattern, "\\1,234,567,890"},
        {-1000, kBalancePattern, "-\\1,000"},
        {999, kBalancePattern, "\\999"},
        {0, kGroupedPattern, "0"},
        {-1234567, kGroupedPattern, "-1,234,567"},
        {0, kAtLeastOneDigit, "0"},
        {-7, kAtLeastOneDigit, "-7"},
        {1234, kAtLeastOneDigit, "1234"},
        {0, kDigitsOrEmpty, ""},
        {42, kDigitsOrEmpty, "42"},
        {7, kThreeDigits, "007"},
        {1234, kThreeDigits, "1234"},
        {0, kThreeDigits, "000"},
        {0, kYearPattern, ""},
        {1999, kYearPattern, "1999"},
        {0, kTwoDigitsOrEmpty, ""},
        {12, kTwoDigitsOrEmpty, "12"},
        {INT64_MAX, kGroupedPattern, "9,223,372,036,854,775,807"},
        {INT64_MIN, kMoneyPattern, "-\\9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
    // Money gives the backslash form; YenOnScreen swaps that backslash for the yen sign shown on
    // screen.
    EXPECT_EQ(Money(-1), "-\\1");
    EXPECT_EQ(YenOnScreen(Money(-1000)), "-¥1,000");
}

// A comma ends the number, blanks inside it are skipped, &H and &O read hex and octal, D works as
// an exponent letter like E, and whatever cannot be read gives 0.
TEST(Text, TextValueReadsTheLeadingNumber) {
    struct Case {
        std::string text;
        double value;
    } cases[] = {
        {"", 0},      {"1,000", 1}, {"12abc", 12},    {"1 2", 12},  {" -3.5", -3.5}, {"&H10", 16}, {"&h1f", 31},
        {"&O17", 15}, {"&O8", 0},   {"1e3", 1000},    {"1e", 1},    {"abc", 0},      {".5", 0.5},  {"\t1\n2\t", 12},
        {"+7", 7},    {"--5", 0},   {"2.5e-1", 0.25}, {"1D2", 100}, {"1.2.3", 1.2},  {"-", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextValue(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(TextValue("1e400")));
}

TEST(Text, RoundingAndRanges) {
    struct Case {
        double in, out;
    } rounding[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-0.5, 0}, {2.4999, 2}, {-3.5, -4}, {7, 7}};
    for (const Case& c : rounding) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;

    // -32768.5 rounds to the even -32768 and fits, infinity and NaN give nullopt, and ClampInt32
    // turns NaN into 0.
    EXPECT_EQ(ToInt16(32767.4), std::optional<int16_t>(32767));
    EXPECT_EQ(ToInt16(32767.5), std::nullopt);  // rounds to 32768
    EXPECT_EQ(ToInt16(-32768.5), std::optional<int16_t>(-32768));
    EXPECT_EQ(ToInt16(-32769), std::nullopt);
    EXPECT_EQ(ToInt16(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(ToInt16(std::nan("")), std::nullopt);
    EXPECT_EQ(ToInt32(2147483647.0), std::optional<int32_t>(2147483647));
    EXPECT_EQ(ToInt32(2147483648.0), std::nullopt);
    EXPECT_EQ(ToInt32(-2147483648.0), std::optional<int32_t>(INT32_MIN));
    EXPECT_EQ(ClampInt16(1e9), 32767);
    EXPECT_EQ(ClampInt16(-1e9), -32768);
    EXPECT_EQ(ClampInt32(std::nan("")), 0);
}

}  // namespace

// Figures too wide to show whole, in 万 and 億: rounded to the unit, halves to
// the even neighbour, a carry into 億 included; below the unit, exact.
TEST(ManOkuText, RoundsToTheUnit) {
    // 15000 is 1.5万 and 25000 is 2.5万, and both go to 2万; 99995000 is 9999.5万, which rounds to
    // 10000万 and is shown as 1億.
    struct Case {
        int64_t yen;
        int64_t unit;
        const char* text;
    } cases[] = {
        {-1234567890, 10000, "-12億3,457万"},
        {-1234567890, 100000000, "-12億"},
        {1234567890, 100000000, "12億"},
        {5000, 10000, "5,000"},
        {-9999, 10000, "-9,999"},
        {15000, 10000, "2万"},
        {25000, 10000, "2万"},
        {35001, 10000, "4万"},
        {99995000, 10000, "1億"},
        {100004999, 10000, "1億"},
        {250000000, 100000000, "2億"},
        {INT64_MIN, 100000000, "-92,233,720,369億"},
    };
    for (const Case& c : cases) EXPECT_EQ(ManOkuText(c.yen, c.unit), c.text) << c.yen << " / " << c.unit;
}
