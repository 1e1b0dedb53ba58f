/*
 * Checks CalcMonth against std::chrono day by day across 1950..2050 and a margin on either side.
 * CalcYoubi must give the weekday of every date it accepts and "--" for every other. DayNumber
 * must count days from 1950-01-01, and DateOfDay must turn each count back into its date. Each
 * test builds its calendar with MonthSet before use.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <tuple>

#include "core/calendar.h"

namespace {

CalcMonth MakeCalendar() {
    CalcMonth c;
    c.MonthSet();
    return c;
}

TEST(Calendar, WeekdayOfEveryAcceptedDateMatchesChrono) {
    using namespace std::chrono;
    const CalcMonth cal = MakeCalendar();
    std::string youbi;
    // Runs from one day before 1950 to one day after 2050, so both ends are tested from each side.
    for (sys_days d = sys_days{year{1949} / 12 / 31}; d <= sys_days{year{2051} / 1 / 1}; d += days{1}) {
        const year_month_day ymd{d};
        const int y = int(ymd.year());
        const bool inRange = y >= 1950 && y <= 2050;
        // The calendar knows only the divisible-by-four rule; 1950..2050 needs no other.
        ASSERT_EQ(cal.CalcYoubi(youbi, int16_t(y), int16_t(unsigned(ymd.month())), int16_t(unsigned(ymd.day()))),
                  inRange);
        if (inRange) {
            // kYoubi is indexed by c_encoding, where 0 is Sunday.
            ASSERT_EQ(youbi, CalcMonth::kYoubi[weekday{d}.c_encoding()]) << y;
        } else {
            ASSERT_EQ(youbi, "--");
        }
    }
}

TEST(Calendar, DayNumbersCountFromTheFirstDayAndComeBackAsTheirDates) {
    using namespace std::chrono;
    const CalcMonth cal = MakeCalendar();
    const sys_days epoch{year{1950} / 1 / 1};
    // From the Monday before the first accepted day: a week may begin there.
    for (sys_days d = epoch - days{6}; d <= sys_days{year{2050} / 12 / 31}; d += days{1}) {
        const year_month_day ymd{d};
        const int y = int(ymd.year()), m = int(unsigned(ymd.month())), dd = int(unsigned(ymd.day()));
        const int32_t n = int32_t((d - epoch).count());
        // DayNumber is -1 for days before 1950, yet DateOfDay still maps their negative counts
        // back to dates: -6 gives 1949-12-26.
        ASSERT_EQ(cal.DayNumber(y, m, dd), y < 1950 ? -1 : n) << y << "-" << m << "-" << dd;
        int gy = 0, gm = 0, gd = 0;
        cal.DateOfDay(n, gy, gm, gd);
        ASSERT_EQ(std::tuple(gy, gm, gd), std::tuple(y, m, dd)) << n;
    }
    EXPECT_EQ(cal.DayNumber(1999, 2, 29), -1);
    EXPECT_EQ(cal.DayNumber(2051, 1, 1), -1);
}

TEST(Calendar, RejectedTriplesOverwriteTheWeekday) {
    const CalcMonth cal = MakeCalendar();
    struct Case {
        int y, m, d;
    } cases[] = {{1999, 0, 1},   {1999, 13, 1}, {1999, 1, 0},  {1999, 2, 29}, {1999, 4, 31},
                 {1949, 12, 31}, {2051, 1, 1},  {2000, 1, 32}, {-1, 1, 1}};
    for (const Case& c : cases) {
        // A stale "火" shows that a rejected date writes "--" over the earlier weekday.
        std::string youbi = "火";  // left over from an earlier call
        EXPECT_FALSE(cal.CalcYoubi(youbi, int16_t(c.y), int16_t(c.m), int16_t(c.d))) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(youbi, "--");
    }
    std::string youbi;
    // 2000 is divisible by four, so its February 29 is accepted.
    EXPECT_TRUE(cal.CalcYoubi(youbi, 2000, 2, 29));
    EXPECT_EQ(youbi, "火");
    EXPECT_TRUE(cal.CalcYoubi(youbi, 1999, 7, 20));
    EXPECT_EQ(youbi, "火");
}

}  // namespace
