#include "stats/spinner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using stats::SpinBox;
using stats::SpinKey;

int32_t MonthCount(int32_t year, int32_t month) { return year * 12 + month - 1; }

// Keys and the wheel move the boxes by whole months or years: counted as
// months since year 0, every step is exactly what it says.
TEST(Spinner, KeysAndWheelStepByWholeMonthsAndYears) {
    struct Case {
        SpinBox box;
        SpinKey key;
        int32_t months;  // the change of the month count
    } cases[] = {
        {SpinBox::Year, SpinKey::Up, 12},        {SpinBox::Year, SpinKey::Down, -12},
        {SpinBox::Year, SpinKey::PageUp, 120},   {SpinBox::Year, SpinKey::PageDown, -120},
        {SpinBox::Month, SpinKey::Up, 1},        {SpinBox::Month, SpinKey::Down, -1},
        {SpinBox::Month, SpinKey::PageUp, 12},   {SpinBox::Month, SpinKey::PageDown, -12},
    };
    for (const Case& c : cases) {
        for (int32_t month : {1, 6, 12}) {
            int32_t y = 2026, m = month;
            stats::SpinByKey(c.box, c.key, y, m);
            EXPECT_EQ(MonthCount(y, m) - MonthCount(2026, month), c.months) << int(c.box) << " " << int(c.key);
            EXPECT_TRUE(m >= 1 && m <= 12);
        }
    }
    // 2026/12 to 2024/6 in a few turns of the wheel.
    int32_t y = 2026, m = 12;
    stats::SpinSteps(SpinBox::Year, -2, y, m);
    stats::SpinSteps(SpinBox::Month, -6, y, m);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 6);
}

TEST(Spinner, TypedDigits) {
    struct Case {
        const char* what;
        SpinBox box;
        const char* digits;
        int32_t year, month;  // afterwards, from 2026/12
        const char* shown;    // what the typed box shows
    } cases[] = {
        {"a month at once", SpinBox::Month, "3", 2026, 3, "3"},
        {"two-digit month", SpinBox::Month, "12", 2026, 12, "12"},
        {"13 starts again at 3", SpinBox::Month, "13", 2026, 3, "3"},
        {"leading zero", SpinBox::Month, "05", 2026, 5, "5"},
        {"a lone zero waits", SpinBox::Month, "0", 2026, 12, "0"},
        {"a whole year", SpinBox::Year, "2024", 2024, 12, "2024"},
        {"a year waits for four digits", SpinBox::Year, "20", 2026, 12, "20"},
        {"a fifth digit starts again", SpinBox::Year, "20241", 2024, 12, "1"},
        {"no year below 1000", SpinBox::Year, "0999", 2026, 12, "2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stats::SpinTyping typing;
        int32_t y = 2026, m = 12;
        for (const char* d = c.digits; *d; ++d) typing.Type(c.box, *d, y, m);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(typing.Shown(c.box, y, m), c.shown);
        // The other box shows its value; once typing ends, so does this one.
        const SpinBox other = c.box == SpinBox::Year ? SpinBox::Month : SpinBox::Year;
        EXPECT_EQ(typing.Shown(other, y, m), std::to_string(other == SpinBox::Year ? y : m));
        typing.Clear();
        EXPECT_EQ(typing.Shown(c.box, y, m), std::to_string(c.box == SpinBox::Year ? y : m));
    }
}

}  // namespace
