// The figures behind the analysis window's chart: one bar per month of the
// chosen period (one per year when the period is longer than three years),
// each with its plays, money and the running balance up to its end, plus the
// axis ticks. No widgets: analysis/chart_tab.* draws it with Qt Charts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/months.h"
#include "core/records.h"

namespace analysis {

// Longest period, in months, that still gets one bar per month.
inline constexpr int32_t kMaxMonthBars = 36;

struct ChartBar {
    int32_t year = 0;
    int32_t month = 0;  // 0 for a bar that covers a year
    GroupStats stats;
    int64_t cumulative = 0;  // running balance at the end of this bar
    // Running 仕事量 at the end of this bar: a play whose worth is not known
    // counts with its balance (no luck can be told apart there), so the
    // distance to the running balance is the luck of the plays that have it.
    int64_t cumulativeWork = 0;
    std::string label;       // axis text: "2024/05" or "2024"
    std::string tooltip;     // lines separated by "\n", money with its backslash
};

struct MonthChartData {
    bool byYear = false;
    std::vector<ChartBar> bars;      // in time order, every month (year) of the period
    int32_t plays = 0;               // plays placed in a bar
    int32_t worked = 0;              // of those, plays whose worth is known
    int32_t unplaced = 0;            // plays whose month is not 1..12 (only a damaged file has them)
    int32_t outside = 0;             // plays of other months than the period's
    int64_t barMin = 0, barMax = 0;  // over the bar balances and 0
    int64_t cumMin = 0, cumMax = 0;  // over the running balance, the running 仕事量 when any, and 0
};

// The bars for the period from..to (swapped when given the wrong way round).
// `figures`, when given, are the selected plays' figures with their worth
// (Analysis::Figures), one per play.
MonthChartData BuildMonthChart(const std::vector<PlayRecord>& selected, int32_t wakeKin, YearMonth from, YearMonth to,
                               const std::vector<GroupStats::Play>* figures = nullptr);

// Evenly spaced round values (1, 2 or 5 times a power of ten) that cover
// lo..hi and 0, at most `maxTicks` + 1 of them. Never empty: a flat range
// still gets a step.
struct AxisTicks {
    int64_t first = 0;
    int64_t last = 0;
    int64_t step = 1;
    std::vector<int64_t> Values() const;
};
AxisTicks NiceTicks(int64_t lo, int64_t hi, int32_t maxTicks);

// Ticks for two axes side by side (the bars' and the running balance's) with
// the same number of steps below and above 0, so that both zeros and every
// grid line meet; at most `maxTicks` steps each.
struct SideTicks {
    AxisTicks bars;
    AxisTicks line;
};
SideTicks AlignedTicks(int64_t barLo, int64_t barHi, int64_t lineLo, int64_t lineHi, int32_t maxTicks);

// Every how many bars an axis label fits when each label needs `labelWidth`
// and each bar gets `slotWidth` (both in pixels): a step that reads well for
// months (1, 2, 3, 4, 6, 12, then whole years) or for years (1, 2, 5, 10, ...).
int32_t LabelStep(double labelWidth, double slotWidth, bool byYear);

}  // namespace analysis
