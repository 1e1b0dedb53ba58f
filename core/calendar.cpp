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

int CalcMonth::WeekdayIndex(int Year, int Month, int Day) const {
    if (Year < 1950 || Year > 2050 || Month < 1 || Month > 12) return -1;
    const bool leap = Year % 4 == 0;
    if (!(leap && Month == 2 && Day == 29)) {
        if (Day < 1 || Day > DaysInMonth[Month]) return -1;
    }
    int32_t n = (Year - 1950) * 365 + DaysBefore[Month - 1] + (Day - 1) + (Year - 1948) / 4;
    if (leap && Month < 3) n -= 1;
    return int(n % 7);
}

const char* CalcMonth::YoubiText(int weekdayIndex) {
    return weekdayIndex < 0 || weekdayIndex > 6 ? "--" : kYoubi[weekdayIndex];
}

bool CalcMonth::CalcYoubi(std::string& Youbi, int16_t Year, int16_t Month, int16_t Day) const {
    const int w = WeekdayIndex(Year, Month, Day);
    Youbi = YoubiText(w);
    return w >= 0;
}
