// A year and month, and the short texts the chart and the calendar of the
// analysis window share. Money texts carry their backslash like every money
// text of the program; the widgets show it as the yen sign.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/analysis_tables.h"

namespace analysis {

// A month of a year; month 1..12. Ordered by time.
struct YearMonth {
    int32_t year = 0;
    int32_t month = 1;
    // Months since year 0: consecutive months differ by one.
    constexpr int32_t Index() const { return year * 12 + (month - 1); }
    static YearMonth FromIndex(int32_t index);
    constexpr auto operator<=>(const YearMonth& o) const { return Index() <=> o.Index(); }
    constexpr bool operator==(const YearMonth& o) const { return Index() == o.Index(); }
};

// "N戦 (W勝 L敗 D分)"
std::string RecordText(const GroupStats& g);
// "回収率 95.0%", "回収率 --" without investment.
std::string PayoutRateText(const GroupStats& g);

}  // namespace analysis
