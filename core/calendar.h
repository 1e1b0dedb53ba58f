// Date validity (1950..2050) and the weekday as one Japanese character.
#pragma once

#include <cstdint>
#include <string>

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
