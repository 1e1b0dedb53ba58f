/*
 * Turns dates of the accepted years into day numbers counted from 1950-01-01 and back again, and
 * gives weekdays from those numbers. MonthSet fills the month tables that DayNumber and DateOfDay
 * read, so it must run before them; every year divisible by four is a leap year here.
 */
#include "core/calendar.h"

const char* const CalcMonth::kYoubi[7] = {"日", "月", "火", "水", "木", "金", "土"};

void CalcMonth::MonthSet() {
    static const int16_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int16_t before = 0;
    for (int m = 1; m <= 12; ++m) {
        DaysInMonth[m] = days[m - 1];
        DaysBefore[m - 1] = before;
        before = int16_t(before + days[m - 1]);
    }
}

namespace {
int YearDays(int year) { return year % 4 == 0 ? 366 : 365; }
}  // namespace

int CalcMonth::WeekdayIndex(int Year, int Month, int Day) const {
    const int32_t n = DayNumber(Year, Month, Day);
    return n < 0 ? -1 : int(n % 7);
}

int32_t CalcMonth::DayNumber(int Year, int Month, int Day) const {
    if (Year < kFirstYear || Year > kLastYear || Month < 1 || Month > 12) return -1;
    const bool leap = Year % 4 == 0;
    // 29 February passes only in a leap year, because the table holds 28 for February.
    if (!(leap && Month == 2 && Day == 29)) {
        if (Day < 1 || Day > DaysInMonth[Month]) return -1;
    }
    // Days since 1 January of the first year (a Sunday), with a leap day for
    // every fourth year from the leap year two before it.
    static_assert(kFirstYear % 4 == 2);
    // (Year - 1948) / 4 counts the leap days from 1948 through Year, Year's own included, which
    // the next step takes back for January and February. 1952-03-01 gives 730 + 59 + 0 + 1 = 790.
    int32_t n = (Year - kFirstYear) * 365 + DaysBefore[Month - 1] + (Day - 1) + (Year - (kFirstYear - 2)) / 4;
    if (leap && Month < 3) n -= 1;
    return n;
}

void CalcMonth::DateOfDay(int32_t n, int& Year, int& Month, int& Day) const {
    // A negative n steps back whole years: -6 becomes day 359 of 1949, 26 December.
    int y = kFirstYear;
    while (n < 0) n += YearDays(--y);
    while (n >= YearDays(y)) n -= YearDays(y++);
    int m = 1;
    // The loop stops at December, so whatever remains there is a day of December.
    for (; m < 12; ++m) {
        const int days = DaysInMonth[m] + (m == 2 && y % 4 == 0 ? 1 : 0);
        if (n < days) break;
        n -= days;
    }
    Year = y;
    Month = m;
    Day = int(n) + 1;
}

YearMonth YearMonth::FromIndex(int32_t index) {
    // Floor division keeps negative indexes (never produced by real dates) sane.
    const int32_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    // Index -1 gives year -1 and month 12; 24292 gives 2024 and 5.
    return YearMonth{year, index - year * 12 + 1};
}

const char* CalcMonth::YoubiText(int weekdayIndex) {
    return weekdayIndex < 0 || weekdayIndex > 6 ? "--" : kYoubi[weekdayIndex];
}

bool CalcMonth::CalcYoubi(std::string& Youbi, int16_t Year, int16_t Month, int16_t Day) const {
    const int w = WeekdayIndex(Year, Month, Day);
    Youbi = YoubiText(w);
    return w >= 0;
}
