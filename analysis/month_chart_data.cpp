/*
 * Turns a list of plays into one bar per month or year of a period, and works out round axis
 * scales. BuildMonthChart lays out empty bars for the whole period, adds each play to its bar,
 * trims empty years at both ends in year mode, and then Finish walks the bars in order to fill
 * running totals, ranges, labels and tooltips. NiceTicks, AlignedTicks and LabelStep are pure
 * helpers that pick round steps.
 */
#include "analysis/month_chart_data.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace analysis {

namespace {

std::string TwoDigits(int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Must run after the bars are final, because running totals follow bar order and the trimming of
// empty years.
void Finish(MonthChartData& chart) {
    int64_t running = 0;
    double runningWork = 0;
    for (ChartBar& b : chart.bars) {
        running += b.stats.balance;
        b.cumulative = running;
        // Work subtracts each bar's luck from its balance; the sum is kept as a double and passed
        // through ClampInt64 when stored.
        runningWork += double(b.stats.balance) - b.stats.luck;
        b.cumulativeWork = ClampInt64(runningWork);
        chart.worked += b.stats.worked;
        // The work line's range only counts from the first bar by which a worked play has been
        // seen; earlier bars leave it alone, as they do the tooltip's work line.
        if (chart.worked > 0) {
            chart.cumMin = std::min(chart.cumMin, b.cumulativeWork);
            chart.cumMax = std::max(chart.cumMax, b.cumulativeWork);
        }
        chart.barMin = std::min(chart.barMin, b.stats.balance);
        chart.barMax = std::max(chart.barMax, b.stats.balance);
        chart.cumMin = std::min(chart.cumMin, running);
        chart.cumMax = std::max(chart.cumMax, running);
        if (chart.byYear) {
            b.label = std::to_string(b.year);
            b.tooltip = std::to_string(b.year) + "年";
        } else {
            b.label = std::to_string(b.year) + "/" + TwoDigits(b.month);
            b.tooltip = std::to_string(b.year) + "年" + std::to_string(b.month) + "月";
        }
        b.tooltip += "\n収支 " + Money(b.stats.balance);
        b.tooltip += "\n" + RecordText(b.stats);
        b.tooltip += "\n" + PayoutRateText(b.stats);
        b.tooltip += "\n累計収支 " + Money(b.cumulative);
        if (chart.worked > 0) b.tooltip += "\n累計仕事量 " + Money(b.cumulativeWork);
    }
}

}  // namespace

MonthChartData BuildMonthChart(const std::vector<PlayRecord>& selected, int32_t wakeKin, YearMonth from, YearMonth to,
                               const std::vector<GroupStats::Play>* figures) {
    if (to < from) std::swap(from, to);
    MonthChartData chart;
    // Inclusive month count: 2020/01 to 2023/12 gives 48, over kMaxMonthBars (36), so the chart
    // switches to four year bars.
    const int32_t months = to.Index() - from.Index() + 1;
    chart.byYear = months > kMaxMonthBars;
    const int32_t first = chart.byYear ? from.year : from.Index();
    const int32_t count = chart.byYear ? to.year - from.year + 1 : months;
    chart.bars.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        ChartBar& b = chart.bars[size_t(i)];
        if (chart.byYear) {
            b.year = first + i;
        } else {
            const YearMonth ym = YearMonth::FromIndex(first + i);
            b.year = ym.year;
            b.month = ym.month;
        }
    }
    // Plain pointers and local counts: the sums written below cannot move them.
    const PlayRecord* plays = selected.data();
    ChartBar* bars = chart.bars.data();
    const int32_t fromIndex = from.Index(), toIndex = to.Index();
    int32_t placed = 0, unplaced = 0, outside = 0;
    // Plays begin..end, each added by `add` to the bar of its month or year.
    auto place = [&](size_t begin, size_t end, auto add) {
        for (size_t i = begin; i < end; ++i) {
            const PlayRecord& r = plays[i];
            // A month outside 1..12 would give an index in a neighbouring year, so such plays are
            // only counted, never placed.
            if (r.DMonth < 1 || r.DMonth > 12) {
                ++unplaced;
                continue;
            }
            const YearMonth ym{r.DYear, r.DMonth};
            const int32_t index = ym.Index();
            if (index < fromIndex || index > toIndex) {
                ++outside;
                continue;
            }
            add(bars[(chart.byYear ? ym.year : index) - first].stats, i);
            ++placed;
        }
    };
    // Plays 0..known-1 use the precomputed figures by position, and the rest are tallied from the
    // record with wakeKin; a shorter figures list just leaves more plays to the fallback.
    const size_t known = figures != nullptr ? std::min(figures->size(), selected.size()) : 0;
    place(0, known, [&](GroupStats& stats, size_t i) { stats.Add((*figures)[i]); });
    place(known, selected.size(), [&](GroupStats& stats, size_t i) { stats.Add(plays[i], wakeKin); });
    chart.plays = placed;
    chart.unplaced = unplaced;
    chart.outside = outside;
    if (chart.byYear) {
        // A long period reaches far beyond the plays when the years are typed
        // wide open (year 1 to 9999): the years before the first play and
        // after the last say nothing, and thousands of empty bars would only
        // slow the chart down.
        auto firstUsed =
            std::find_if(chart.bars.begin(), chart.bars.end(), [](const ChartBar& b) { return b.stats.games; });
        // With no play in any year the chart has no bars at all; month mode keeps its empty months
        // instead.
        if (firstUsed == chart.bars.end()) {
            chart.bars.clear();
        } else {
            auto lastUsed =
                std::find_if(chart.bars.rbegin(), chart.bars.rend(), [](const ChartBar& b) { return b.stats.games; });
            // The tail is erased first, so firstUsed, which lies before it, stays valid for the
            // second erase.
            chart.bars.erase(lastUsed.base(), chart.bars.end());
            chart.bars.erase(chart.bars.begin(), firstUsed);
        }
    }
    Finish(chart);
    return chart;
}

std::vector<int64_t> AxisTicks::Values() const {
    std::vector<int64_t> v;
    for (int64_t x = first; x <= last; x += step) v.push_back(x);
    return v;
}

namespace {

// The round multiples of `step` at or below and at or above a value.
int64_t TickAtOrBelow(int64_t v, int64_t step) { return v >= 0 ? v / step * step : -((-v + step - 1) / step) * step; }
// Both round away from zero's other side: for -2500 and step 1000, at or below is -3000 and at or
// above is -2000.
int64_t TickAtOrAbove(int64_t v, int64_t step) { return v >= 0 ? (v + step - 1) / step * step : -(-v / step) * step; }

}  // namespace

AxisTicks NiceTicks(int64_t lo, int64_t hi, int32_t maxTicks) {
    lo = std::min<int64_t>(lo, 0);
    hi = std::max<int64_t>(hi, 0);
    // With values on both sides of 0, 0 itself is a tick: two intervals at least.
    maxTicks = std::max(maxTicks, lo < 0 && hi > 0 ? 2 : 1);
    // Smallest round step that needs no more than maxTicks intervals.
    int64_t magnitude = 1;
    int64_t step = 1;
    // Tries 1, 2 and 5 times 1, 10, 100 and so on. With lo -1200, hi 3400 and maxTicks 5, step
    // 1000 fails (-2000..4000 is 6 steps) and 2000 succeeds (3 steps).
    for (;;) {
        bool found = false;
        for (int64_t m : {1, 2, 5}) {
            step = m * magnitude;
            if ((TickAtOrAbove(hi, step) - TickAtOrBelow(lo, step)) / step <= maxTicks) {
                found = true;
                break;
            }
        }
        if (found) break;
        magnitude *= 10;
    }
    AxisTicks t;
    t.step = step;
    t.first = TickAtOrBelow(lo, step);
    t.last = TickAtOrAbove(hi, step);
    // A flat range such as lo = hi = 0 gives first = last, so one step is added to keep a visible
    // span.
    if (t.last == t.first) t.last = t.first + step;
    return t;
}

SideTicks AlignedTicks(int64_t barLo, int64_t barHi, int64_t lineLo, int64_t lineHi, int32_t maxTicks) {
    maxTicks = std::max(maxTicks, 2);
    SideTicks out;
    // Fewer steps each until the two together fit: at half the room they always do.
    for (int32_t room = maxTicks;; --room) {
        out.bars = NiceTicks(barLo, barHi, room);
        out.line = NiceTicks(lineLo, lineHi, room);
        // Steps below and above 0 are counted per axis, and the larger count is used for both:
        // bars -2000..4000 by 2000 (1 below, 2 above) and line -5000..20000 by 5000 (1, 4) fit in
        // 5, so the bars stretch to 8000.
        const int64_t below = std::max(-out.bars.first / out.bars.step, -out.line.first / out.line.step);
        const int64_t above = std::max(out.bars.last / out.bars.step, out.line.last / out.line.step);
        if (below + above <= maxTicks || room <= 1) {
            for (AxisTicks* t : {&out.bars, &out.line}) {
                t->first = -below * t->step;
                t->last = above * t->step;
            }
            return out;
        }
    }
}

int32_t LabelStep(double labelWidth, double slotWidth, bool byYear) {
    if (slotWidth <= 0) return 1;
    // need is how many bars one label spans: 50 px over 12 px slots is 4.17, so month labels go
    // every 6 bars; need 30 gives 36.
    const double need = labelWidth / slotWidth;
    static const int32_t kMonthSteps[] = {1, 2, 3, 4, 6, 12};
    static const int32_t kYearSteps[] = {1, 2, 5, 10, 20, 25, 50, 100};
    if (!byYear) {
        for (int32_t s : kMonthSteps)
            if (s >= need) return s;
        return int32_t(std::ceil(need / 12.0)) * 12;
    }
    for (int32_t s : kYearSteps)
        if (s >= need) return s;
    return int32_t(std::ceil(need / 100.0)) * 100;
}

}  // namespace analysis
