// Date validity (kFirstYear..kLastYear), the weekday as one Japanese
// character, and a month of a year as one ordered number.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

// The years whose dates the ledger accepts; messages quote these.
inline constexpr int kFirstYear = 1950;
inline constexpr int kLastYear = 2050;

// A month of a year; month 1..12. Ordered by time.
struct YearMonth {
    int32_t year = 0;
    int32_t month = 1;
    // Months since year 0: consecutive months differ by one.
    constexpr int32_t Index() const { return year * 12 + (month - 1); }
    static YearMonth FromIndex(int32_t index);
    // A play's month; months outside 1..12 (only a damaged file has them)
    // count as January or December of their year.
    static constexpr YearMonth Of(int32_t year, int32_t month) { return {year, std::clamp(month, 1, 12)}; }
    constexpr auto operator<=>(const YearMonth& o) const { return Index() <=> o.Index(); }
    constexpr bool operator==(const YearMonth& o) const { return Index() == o.Index(); }
};

class CalcMonth {
public:
    void MonthSet();
    // Writes the weekday ("日".."土") or "--" into Youbi; true when the date is accepted.
    bool CalcYoubi(std::string& Youbi, int16_t Year, int16_t Month, int16_t Day) const;
    // Weekday index 0 (Sunday) .. 6, or -1 for a date that is not accepted.
    int WeekdayIndex(int Year, int Month, int Day) const;
    // Days since 1950-01-01 (a Sunday), or -1 for a date that is not accepted.
    int32_t DayNumber(int Year, int Month, int Day) const;
    // The date of a day number; also for days outside the accepted years (a
    // week that begins before 1950-01-01), with the same leap rule.
    void DateOfDay(int32_t n, int& Year, int& Month, int& Day) const;

    int16_t DaysInMonth[13] = {};  // index 1..12
    int16_t DaysBefore[12] = {};   // index 0..11

    static const char* const kYoubi[7];
    // kYoubi[weekdayIndex], or "--" for an index outside 0..6 (WeekdayIndex of
    // a date that is not accepted).
    static const char* YoubiText(int weekdayIndex);
};
